// The sweep's theory and its lists: q for every p against a count of the rule's own values, the
// optimum k against a search, and the list syntax with its errors.

#include "tools/batch/BatchRun.h"
#include "tools/batch/Sweep.h"

#include "tests/support/RuleReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using reference::Corrupted;
using reference::Wrapped;
using sim::Mode;

// The p of the table: the window's list, the rule's turning points and the 32-bit extremes.
const std::vector<std::int32_t> kParameters = {INT32_MIN,
                                               INT32_MIN + 1,
                                               INT32_MIN + 8,
                                               -1073741821,
                                               -1073741820,
                                               -40000,
                                               -32769,
                                               -2,
                                               -1,
                                               0,
                                               6,
                                               7,
                                               8,
                                               9,
                                               99,
                                               999,
                                               19999,
                                               32767,
                                               32768,
                                               32774,
                                               32775,
                                               49999,
                                               99999,
                                               1 << 20,
                                               INT32_MAX - 8,
                                               INT32_MAX};

// Every Rand15 value through the demonstration's draw.
TEST(SweepCorruptionShare, DemonstrationCountsEveryRand15Value)
{
    for (std::int32_t p : kParameters) {
        std::int64_t hits = 0;
        for (std::int64_t random = 0; random < 32768; ++random)
            hits += Corrupted(Mode::Demonstration, p, random) ? 1 : 0;
        const batch::HitShare share = batch::CorruptionShare(Mode::Demonstration, p);
        EXPECT_EQ(share.values, 32768) << p;
        EXPECT_EQ(share.hits, hits) << p;
    }
    // The examples of the rule: the remainders of 19999 are not uniform, 49999 never corrupts.
    EXPECT_EQ(batch::CorruptionShare(Mode::Demonstration, 19999).hits, 8);
    EXPECT_EQ(batch::CorruptionShare(Mode::Demonstration, 49999).hits, 0);
    EXPECT_EQ(batch::CorruptionShare(Mode::Demonstration, 7).Value(), 1.0);
}

// Every remainder 0 to |p + 1| - 1, where there are few enough to try them all.
TEST(SweepCorruptionShare, ExperimentCountsEveryRemainderOfSmallDivisors)
{
    int counted = 0;
    for (std::int32_t p : kParameters) {
        const std::int64_t divisor = Wrapped(std::int64_t{p} + 1);
        const std::int64_t values = divisor == 0 ? 1 : std::abs(divisor); // RandomN(0) is always 0
        if (values > (1 << 21))
            continue;
        ++counted;
        std::int64_t hits = 0;
        for (std::int64_t value = 0; value < values; ++value)
            hits += Corrupted(Mode::Experiment, p, value) ? 1 : 0;
        const batch::HitShare share = batch::CorruptionShare(Mode::Experiment, p);
        EXPECT_EQ(share.values, values) << p;
        EXPECT_EQ(share.hits, hits) << p;
    }
    EXPECT_GT(counted, 15);
}

// Too many remainders to try: the hit values worked out by hand, and the rule asked at both ends
// of them and just outside.
TEST(SweepCorruptionShare, ExperimentAtHugeDivisors)
{
    struct Row {
        std::int32_t p;
        std::int64_t firstHit; // the hits are the values firstHit to lastHit
        std::int64_t lastHit;
        std::int64_t values;
    };
    const Row rows[] = {
        // p + 1 wraps to -2^31: remainders 0 to 2^31 - 1, hits from the threshold p - 8 up.
        {INT32_MAX, INT32_MAX - 8, INT32_MAX, std::int64_t{1} << 31},
        {INT32_MAX - 8, INT32_MAX - 16, INT32_MAX - 8, INT32_MAX - 7},
        // p - 8 wraps to 2^31 - 8: only the remainders from there up to |p + 1| - 1 hit.
        {INT32_MIN, INT32_MAX - 7, INT32_MAX - 1, INT32_MAX},
        // -p - 2 is below p - 8 + 2^31 by one, so every remainder but the largest hits.
        {-1073741821, 0, 1073741818, 1073741820},
        {-1073741820, 0, 1073741818, 1073741819}, // and here every one: q = 1
    };
    for (const Row& row : rows) {
        const batch::HitShare share = batch::CorruptionShare(Mode::Experiment, row.p);
        EXPECT_EQ(share.values, row.values) << row.p;
        EXPECT_EQ(share.hits, row.lastHit - row.firstHit + 1) << row.p;
        EXPECT_TRUE(Corrupted(Mode::Experiment, row.p, row.firstHit)) << row.p;
        EXPECT_TRUE(Corrupted(Mode::Experiment, row.p, row.lastHit)) << row.p;
        if (row.firstHit > 0) {
            EXPECT_FALSE(Corrupted(Mode::Experiment, row.p, row.firstHit - 1)) << row.p;
        }
        if (row.lastHit + 1 < row.values) {
            EXPECT_FALSE(Corrupted(Mode::Experiment, row.p, row.lastHit + 1)) << row.p;
        }
    }
}

TEST(SweepTheory, IntactShareAndThroughput)
{
    EXPECT_DOUBLE_EQ(batch::IntactShare(0.1, 4), std::pow(0.9, 10));
    EXPECT_EQ(batch::IntactShare(1.0, 5), 0.0);
    EXPECT_EQ(batch::IntactShare(1.0, -6), 1.0); // no draw at all
    EXPECT_DOUBLE_EQ(batch::IntactShare(0.5, -4), 0.25);
    EXPECT_DOUBLE_EQ(batch::Throughput(10, 100, 60), 10.0 * 100 / (16.0 * 160));
    EXPECT_EQ(batch::Throughput(-3, 100, 60), 0.0);
    EXPECT_DOUBLE_EQ(batch::TheoreticalThroughput(10, 0.5), 10.0 / 16 * 0.5);
}

TEST(SweepTheory, OptimalDataLengthIsTheBestOfEveryK)
{
    for (double q : {0.9, 0.5, 0.09, 0.009, 9.0 / 100000, 8.0 / 32768, 1e-6}) {
        const auto throughput = [q](std::int32_t k) {
            return batch::TheoreticalThroughput(k, batch::IntactShare(q, k));
        };
        std::int32_t best = 1;
        for (std::int32_t k = 2; k <= 50000; ++k) {
            if (throughput(k) > throughput(best))
                best = k;
        }
        EXPECT_EQ(batch::OptimalDataLength(q), best) << q;
    }
    EXPECT_EQ(batch::OptimalDataLength(0.0), 1000000); // throughput grows with k up to the largest k
    EXPECT_EQ(batch::OptimalDataLength(1.0), std::nullopt);
}

struct GoodList {
    std::string text;
    std::vector<std::int32_t> values;
};

TEST(SweepList, ReadsValuesAndRanges)
{
    const GoodList lists[] = {
        {"5", {5}},
        {"99,999", {99, 999}},
        {"5:20:5", {5, 10, 15, 20}},
        {"5:21:5", {5, 10, 15, 20}},
        {"1:3", {1, 2, 3}},
        {"7:7", {7}},
        {"$10:$12,-1", {16, 17, 18, -1}},
        {"-3:3:3,0", {-3, 0, 3, 0}},
        {"2147483646:2147483647", {INT32_MAX - 1, INT32_MAX}},
        {"-2147483648:2147483647:2147483647", {INT32_MIN, -1, INT32_MAX - 1}},
    };
    for (const GoodList& list : lists)
        EXPECT_EQ(batch::ParseList(list.text, &batch::ReadParameter), list.values) << list.text;
    EXPECT_EQ(batch::ParseList("1:10000", &batch::ReadParameter).size(), 10000u);
}

struct BadList {
    std::string text;
    std::string message;
};

TEST(SweepList, RefusesWithAMessageNamingTheFault)
{
    const BadList lists[] = {
        {"", "'' has an empty item"},
        {"5,", "'5,' has an empty item"},
        {"5,,6", "has an empty item"},
        {"1:", "'1:' has an empty value"},
        {":5", "has an empty value"},
        {"50:5", "'50:5' is a reversed range: 50 is above 5"},
        {"5:50:0", "'5:50:0' has a step of 0"},
        {"5:50:-5", "negative step"},
        {"1:2:3:4", "is not a value or a range"},
        {"abc", "'abc' is not a valid integer value"},
        {"5:x", "'x' is not a valid integer value"},
        {"1:10001", "more than 10000 values"},
        {"1:5000,1:5001", "more than 10000 values"},
    };
    for (const BadList& list : lists) {
        try {
            batch::ParseList(list.text, &batch::ReadParameter);
            ADD_FAILURE() << list.text << " was accepted";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(list.message), std::string::npos)
                << list.text << ": " << error.what();
        }
    }
    // k keeps the window's bound.
    EXPECT_THROW(batch::ParseList("999999:1000001", &batch::ReadDataLength), std::exception);
}

} // namespace
