// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's inputs: what each field takes and the message it gives otherwise.

#include "lab/core/Setup.h"
#include "lab/core/Texts.h"

#include "sim/method/RunPolicy.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>

namespace {

struct Bad {
    lab::Inputs inputs;
    lab::Field field;
    const char* key;
};

// Each case starts from default-constructed inputs and changes one field, so the error must come
// from that field alone; a captureless lambda converts to the function pointer taken here.
lab::Inputs With(void (*change)(lab::Inputs&))
{
    lab::Inputs inputs;
    change(inputs);
    return inputs;
}

// ReadSetup's second argument becomes run.seed when the seed field is left at its default, as 1234
// does here. " 20" shows a leading blank is accepted, and "$10" reads as 16, so a leading $ takes
// hexadecimal digits.
TEST(LabSetup, TakesGoodInputsAndTheClockWhenTheSeedIsEmpty)
{
    lab::Inputs inputs;
    inputs.method = sim::Method::GoBack;
    inputs.k = u" 20";
    inputs.blocks = u"$10";
    inputs.p = u"9999";
    // 10^12 is accepted here, while 1000000000001 is rejected below, so this is the delay's upper
    // bound.
    inputs.delay = u"1000000000000";
    const auto read = lab::ReadSetup(inputs, 1234);
    ASSERT_TRUE(std::holds_alternative<lab::Setup>(read));
    const lab::Setup& setup = std::get<lab::Setup>(read);
    EXPECT_EQ(setup.run.method, sim::Method::GoBack);
    EXPECT_EQ(setup.run.k, 20);
    EXPECT_EQ(setup.run.blocks, 16);
    EXPECT_EQ(setup.run.p, 9999);
    EXPECT_EQ(setup.run.delay, 1'000'000'000'000);
    EXPECT_EQ(setup.run.seed, 1234);
    EXPECT_EQ(setup.run.maxSent, std::numeric_limits<std::int64_t>::max()); // no step limit: only the time's

    // The least int64 is read whole, with no overflow on its sign.
    inputs.seed = u"-9223372036854775808";
    EXPECT_EQ(std::get<lab::Setup>(lab::ReadSetup(inputs, 1)).run.seed, INT64_MIN);

    // Digit groups as a person types them, with a space, a no-break or a narrow no-break space,
    // and blanks around a number.
    inputs.blocks = u"1 000";
    // U+00A0 and U+202F separate the groups here, and a trailing blank follows.
    inputs.delay = u"2\u00A0500\u202F000 ";
    inputs.seed = u" +12 345";
    // k of 1 000 000 is accepted while 1000001 is rejected below, making it k's upper bound.
    inputs.k = u"1 000 000";
    const lab::Setup grouped = std::get<lab::Setup>(lab::ReadSetup(inputs, 1));
    EXPECT_EQ(grouped.run.blocks, 1000);
    EXPECT_EQ(grouped.run.delay, 2'500'000);
    EXPECT_EQ(grouped.run.seed, 12345);
    EXPECT_EQ(grouped.run.k, 1'000'000);
}

// Groups must be exactly three digits: "1 0000" and "1 00" are not integers. A malformed or
// exponent-form delay is reported as a range error, while the same text in blocks is reported as
// not an integer.
TEST(LabSetup, NamesTheFieldOfBadInput)
{
    const Bad cases[] = {
        {With([](lab::Inputs& i) { i.k = u"abc"; }), lab::Field::K, "error.integer"},
        {With([](lab::Inputs& i) { i.k = u"1000001"; }), lab::Field::K, "error.k.range"},
        {With([](lab::Inputs& i) { i.k = u"1 0000"; }), lab::Field::K, "error.integer"},
        {With([](lab::Inputs& i) { i.blocks = u"1 00"; }), lab::Field::Blocks, "error.integer"},
        {With([](lab::Inputs& i) { i.delay = u"10 000 00"; }), lab::Field::Delay, "error.delay.range"},
        {With([](lab::Inputs& i) { i.k = u"-1"; }), lab::Field::K, "error.k.negative"},
        {With([](lab::Inputs& i) { i.blocks = u""; }), lab::Field::Blocks, "error.integer"},
        {With([](lab::Inputs& i) { i.blocks = u"1e3"; }), lab::Field::Blocks, "error.integer"},
        {With([](lab::Inputs& i) { i.blocks = u"0"; }), lab::Field::Blocks, "error.blocks.few"},
        {With([](lab::Inputs& i) { i.p = u"9x"; }), lab::Field::P, "error.integer"},
        {With([](lab::Inputs& i) { i.delay = u"-1"; }), lab::Field::Delay, "error.delay.range"},
        {With([](lab::Inputs& i) { i.delay = u"1000000000001"; }), lab::Field::Delay, "error.delay.range"},
        {With([](lab::Inputs& i) { i.delay = u"1e3"; }), lab::Field::Delay, "error.delay.range"},
        {With([](lab::Inputs& i) { i.seed = u"9223372036854775808"; }), lab::Field::Seed, "error.seed"},
        {With([](lab::Inputs& i) { i.seed = u"12 34"; }), lab::Field::Seed, "error.seed"},
    };
    // ASSERT streams the field number, so a failing case can be told apart from the others.
    for (const Bad& c : cases) {
        const auto read = lab::ReadSetup(c.inputs, 0);
        ASSERT_TRUE(std::holds_alternative<lab::InputError>(read)) << static_cast<int>(c.field);
        const lab::InputError& error = std::get<lab::InputError>(read);
        EXPECT_EQ(error.field, c.field);
        // Every message is the lab's, with the text as typed.
        ASSERT_NE(error.key, nullptr);
        EXPECT_STREQ(error.key, c.key);
        // The key must exist in the lab's text catalogue, not merely be non-null.
        EXPECT_NE(lab::FindText(error.key), nullptr) << error.key;
        // The message argument may be empty only for the blocks field, whose empty-input case has
        // no text to quote.
        EXPECT_FALSE(error.argument.empty() && c.field != lab::Field::Blocks);
    }
}

} // namespace
