// The runner's decisions before a run: which runs can never deliver a block, and how the
// parameters' texts are read.

#include "tools/batch/BatchRun.h"
#include "tools/batch/Sweep.h"

#include "sim/Exception.h"
#include "sim/Text.h"
#include "tests/tools/RuleReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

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

TEST(BatchNeverDelivers, DemonstrationAgreesWithEveryDrawValue)
{
    for (std::int32_t p : {INT32_MIN, INT32_MIN + 7, INT32_MIN + 8, -2147450874, -2147450873, -40000, -32769, -2, -1,
                           0, 3, 7, 8, 99, 32774, 32775, INT32_MAX}) {
        EXPECT_EQ(batch::NeverDelivers(Mode::Demonstration, 5, p), !SomeDrawEscapes(Mode::Demonstration, p)) << p;
        EXPECT_FALSE(batch::NeverDelivers(Mode::Demonstration, -6, p)) << p; // no draw at all
    }
}

TEST(BatchNeverDelivers, ExperimentAgreesWithEveryDrawValueOfSmallDivisors)
{
    for (std::int32_t p = -70000; p <= 70000; p += p > -20 && p < 20 ? 1 : 997) {
        EXPECT_EQ(batch::NeverDelivers(Mode::Experiment, 0, p), !SomeDrawEscapes(Mode::Experiment, p)) << p;
        EXPECT_FALSE(batch::NeverDelivers(Mode::Experiment, -6, p)) << p;
    }
}

TEST(BatchNeverDelivers, ExperimentAtHugeDivisors)
{
    // For p < -1 the remainders run from 0 to -p - 2 and corrupt from p - 8 up to p - 8 + 2^31 - 1,
    // which holds -p - 2 exactly when p >= -1073741820. For p >= 9 the value 0 escapes.
    struct Row {
        std::int32_t p;
        bool never;
    };
    for (const Row& row : {Row{-1073741821, false}, Row{-1073741820, true}, Row{-1, true}, Row{8, true},
                           Row{9, false}, Row{INT32_MIN, false}, Row{INT32_MAX, false}})
        EXPECT_EQ(batch::NeverDelivers(Mode::Experiment, 5, row.p), row.never) << row.p;
}

TEST(BatchParameters, ReadAsTheWindowReadsThem)
{
    EXPECT_EQ(batch::ReadParameter("  -12"), -12);
    EXPECT_EQ(batch::ReadParameter("$FFFFFFFF"), -1);
    EXPECT_EQ(batch::ReadParameter("0x7fffffff"), INT32_MAX);
    EXPECT_EQ(batch::ReadDataLength("1000000"), 1000000);
    EXPECT_EQ(batch::ReadDataLength("$80000000"), INT32_MIN);
    const auto message = [](auto read, const char* text) {
        try {
            read(text);
        } catch (const sim::Exception& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(batch::ReadParameter, "5 "), "'5 ' is not a valid integer value");
    EXPECT_EQ(message(batch::ReadParameter, "2147483648"), "'2147483648' is not a valid integer value");
    EXPECT_EQ(message(batch::ReadDataLength, "$F4241"),
              "'$F4241' is out of range: the data field length may be at most 1000000");
    EXPECT_EQ(message(batch::ReadDataLength, "пять"), sim::ToUtf8(u"'пять' is not a valid integer value"));
}

} // namespace
