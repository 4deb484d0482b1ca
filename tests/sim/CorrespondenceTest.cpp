// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/channel/Correspondence.h"

#include "sim/base/Convert.h"
#include "sim/base/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A probability as the table writes it, "m*10^-e" or "10^-e", as the pair (m, e).
struct Probability {
    std::int64_t mantissa = 1;
    int exponent = 0;
};

Probability Parse(std::u16string_view text)
{
    Probability parsed;
    if (const auto star = text.find(u'*'); star != std::u16string_view::npos) {
        parsed.mantissa = sim::ConvertInput(sim::Input::ErrorParameter, text.substr(0, star));
        text.remove_prefix(star + 1);
    }
    EXPECT_EQ(text.substr(0, 4), u"10^-");
    parsed.exponent = sim::ConvertInput(sim::Input::ErrorParameter, text.substr(4));
    return parsed;
}

// In every row p + 1 is the probability's reciprocal; the rows go from the likeliest error down.
TEST(Correspondence, EachPGivesItsProbability)
{
    std::int32_t previous = 0;
    for (const sim::Correspondence& row : sim::kCorrespondence) {
        SCOPED_TRACE(sim::ToUtf8(row.p));
        const std::int32_t p = sim::ConvertInput(sim::Input::ErrorParameter, row.p);
        const Probability probability = Parse(row.probability);
        std::int64_t power = 1;
        for (int i = 0; i < probability.exponent; ++i)
            power *= 10;
        EXPECT_EQ((std::int64_t{p} + 1) * probability.mantissa, power);
        EXPECT_GT(p, previous);
        previous = p;
    }
    EXPECT_EQ(sim::kCorrespondence.front().p, u"99");
    EXPECT_EQ(sim::kCorrespondence.back().probability, u"10^-5");
}

} // namespace
