// SPDX-License-Identifier: GPL-3.0-or-later
// Which runs can never deliver a block, which the runner refuses to start and the sweep leaves
// unrun, against every value a draw can take.

#include "sim/channel/Odds.h"
#include "tests/support/RuleReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

using reference::Corrupted;
using reference::Wrapped;
using sim::Mode;

// Whether some value of the mode's draw escapes corruption, by trying every value it can take:
// all 32768 Rand15 values in demonstration mode, and the remainders 0 to |p + 1| - 1 in
// experiment mode (only for divisors small enough to try).
bool SomeDrawEscapes(Mode mode, std::int32_t p)
{
    const std::int64_t divisor = Wrapped(std::int64_t{p} + 1);
    const std::int64_t values = mode == Mode::Demonstration ? 32768 : divisor == 0 ? 1 : std::abs(divisor);
    for (std::int64_t random = 0; random < values; ++random) {
        if (!Corrupted(mode, p, random))
            return true;
    }
    return false;
}

TEST(NeverDelivers, DemonstrationAgreesWithEveryDrawValue)
{
    for (std::int32_t p : {INT32_MIN, INT32_MIN + 7, INT32_MIN + 8, -2147450874, -2147450873, -40000, -32769, -2, -1, 0,
                           3, 7, 8, 99, 32774, 32775, INT32_MAX}) {
        EXPECT_EQ(sim::NeverDelivers(Mode::Demonstration, 5, p), !SomeDrawEscapes(Mode::Demonstration, p)) << p;
        EXPECT_FALSE(sim::NeverDelivers(Mode::Demonstration, -6, p)) << p; // no draw at all
    }
}

TEST(NeverDelivers, ExperimentAgreesWithEveryDrawValueOfSmallDivisors)
{
    for (std::int32_t p = -70000; p <= 70000; p += p > -20 && p < 20 ? 1 : 997) {
        EXPECT_EQ(sim::NeverDelivers(Mode::Experiment, 0, p), !SomeDrawEscapes(Mode::Experiment, p)) << p;
        EXPECT_FALSE(sim::NeverDelivers(Mode::Experiment, -6, p)) << p;
    }
}

TEST(NeverDelivers, ExperimentAtHugeDivisors)
{
    // For p < -1 the remainders run from 0 to -p - 2 and corrupt from p - 8 up to p - 8 + 2^31 - 1,
    // which holds -p - 2 exactly when p >= -1073741820. For p >= 9 the value 0 escapes.
    struct Row {
        std::int32_t p;
        bool never;
    };
    for (const Row& row : {Row{-1073741821, false}, Row{-1073741820, true}, Row{-1, true}, Row{8, true}, Row{9, false},
                           Row{INT32_MIN, false}, Row{INT32_MAX, false}})
        EXPECT_EQ(sim::NeverDelivers(Mode::Experiment, 5, row.p), row.never) << row.p;
}

} // namespace
