// SPDX-License-Identifier: GPL-3.0-or-later
// The theory of stop-and-wait: q for every p against a count of the rule's own values, P and the
// throughput, and the optimum k against a search.

#include "sim/method/Theory.h"

#include "tests/support/RuleReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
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
TEST(CorruptionShare, DemonstrationCountsEveryRand15Value)
{
    for (std::int32_t p : kParameters) {
        std::int64_t hits = 0;
        for (std::int64_t random = 0; random < 32768; ++random)
            hits += Corrupted(Mode::Demonstration, p, random) ? 1 : 0;
        const sim::HitShare share = sim::CorruptionShare(Mode::Demonstration, p);
        EXPECT_EQ(share.values, 32768) << p;
        EXPECT_EQ(share.hits, hits) << p;
    }
    // The examples of the rule: the remainders of 19999 are not uniform, 49999 never corrupts.
    EXPECT_EQ(sim::CorruptionShare(Mode::Demonstration, 19999).hits, 8);
    EXPECT_EQ(sim::CorruptionShare(Mode::Demonstration, 49999).hits, 0);
    EXPECT_EQ(sim::CorruptionShare(Mode::Demonstration, 7).Value(), 1.0);
}

// Rand31's 2^31 equally likely values fall on the remainders 0 to d - 1 in whole cycles and part
// of one more: remainder r comes 2^31 / d times, once more when r < 2^31 mod d.
std::int64_t Rand31Values(std::int64_t divisor, std::int64_t remainder)
{
    constexpr std::int64_t kValues = std::int64_t{1} << 31;
    return kValues / divisor + (remainder < kValues % divisor ? 1 : 0);
}

// Every remainder 0 to |p + 1| - 1, where there are few enough to try them all, weighed by the
// values of Rand31 that give it.
TEST(CorruptionShare, ExperimentCountsEveryRand31ValueThroughItsRemainder)
{
    int counted = 0;
    for (std::int32_t p : kParameters) {
        const std::int64_t divisor = Wrapped(std::int64_t{p} + 1);
        const std::int64_t remainders = divisor == 0 ? 1 : std::abs(divisor); // RandomN(0) is always 0
        if (remainders > (1 << 21))
            continue;
        ++counted;
        std::int64_t hits = 0;
        for (std::int64_t value = 0; value < remainders; ++value)
            hits += Corrupted(Mode::Experiment, p, value) ? Rand31Values(remainders, value) : 0;
        const sim::HitShare share = sim::CorruptionShare(Mode::Experiment, p);
        EXPECT_EQ(share.values, std::int64_t{1} << 31) << p;
        EXPECT_EQ(share.hits, hits) << p;
    }
    EXPECT_GT(counted, 15);
    // Only where p + 1 divides 2^31 is q the plain 9/(p + 1); at p = 99 it is a little lower.
    EXPECT_EQ(sim::CorruptionShare(Mode::Experiment, 127).Value(), 9.0 / 128);
    EXPECT_LT(sim::CorruptionShare(Mode::Experiment, 99).Value(), 0.09);
    EXPECT_NEAR(sim::CorruptionShare(Mode::Experiment, 99).Value() / 0.09, 1 - 2.2e-8, 1e-9);
}

// Too many remainders to try: the hit values worked out by hand, and the rule asked at both ends
// of them and just outside. Past 2^30 each remainder comes once or twice, so q is no longer near
// 9/(p + 1): 9/2^31 at p = 1500000000, where none of the hits is among the twice-coming ones.
TEST(CorruptionShare, ExperimentAtHugeDivisors)
{
    struct Row {
        std::int32_t p;
        std::int64_t firstHit; // the remainders that hit are firstHit to lastHit
        std::int64_t lastHit;
        std::int64_t remainders;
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
        {1500000000, 1499999992, 1500000000, 1500000001},
        {1610612735, 1610612727, 1610612735, 1610612736},
    };
    for (const Row& row : rows) {
        // Each remainder's values, the once-more ones counted apart: those below 2^31 mod d.
        constexpr std::int64_t kValues = std::int64_t{1} << 31;
        const std::int64_t onceMore =
            std::max<std::int64_t>(0, std::min(row.lastHit, kValues % row.remainders - 1) - row.firstHit + 1);
        const std::int64_t hits = (row.lastHit - row.firstHit + 1) * (kValues / row.remainders) + onceMore;
        const sim::HitShare share = sim::CorruptionShare(Mode::Experiment, row.p);
        EXPECT_EQ(share.values, std::int64_t{1} << 31) << row.p;
        EXPECT_EQ(share.hits, hits) << row.p;
        EXPECT_TRUE(Corrupted(Mode::Experiment, row.p, row.firstHit)) << row.p;
        EXPECT_TRUE(Corrupted(Mode::Experiment, row.p, row.lastHit)) << row.p;
        if (row.firstHit > 0) {
            EXPECT_FALSE(Corrupted(Mode::Experiment, row.p, row.firstHit - 1)) << row.p;
        }
        if (row.lastHit + 1 < row.remainders) {
            EXPECT_FALSE(Corrupted(Mode::Experiment, row.p, row.lastHit + 1)) << row.p;
        }
    }
    EXPECT_EQ(sim::CorruptionShare(Mode::Experiment, 1500000000).hits, 9);
    EXPECT_EQ(sim::CorruptionShare(Mode::Experiment, 1610612735).hits, 9);
}

TEST(Theory, IntactShareAndThroughput)
{
    EXPECT_DOUBLE_EQ(sim::IntactShare(0.1, 4), std::pow(0.9, 10));
    EXPECT_EQ(sim::IntactShare(1.0, 5), 0.0);
    EXPECT_EQ(sim::IntactShare(1.0, -6), 1.0); // no draw at all
    EXPECT_DOUBLE_EQ(sim::IntactShare(0.5, -4), 0.25);
    EXPECT_DOUBLE_EQ(sim::Throughput(10, 100, 60), 10.0 * 100 / (16.0 * 160));
    EXPECT_EQ(sim::Throughput(-3, 100, 60), 0.0);
    EXPECT_DOUBLE_EQ(sim::TheoreticalThroughput(10, 0.5), 10.0 / 16 * 0.5);
}

TEST(Theory, OptimalDataLengthIsTheBestOfEveryK)
{
    for (double q : {0.9, 0.5, 0.09, 0.009, 9.0 / 100000, 8.0 / 32768, 1e-6}) {
        const auto throughput = [q](std::int32_t k) { return sim::TheoreticalThroughput(k, sim::IntactShare(q, k)); };
        std::int32_t best = 1;
        for (std::int32_t k = 2; k <= 50000; ++k) {
            if (throughput(k) > throughput(best))
                best = k;
        }
        EXPECT_EQ(sim::OptimalDataLength(q), best) << q;
    }
    EXPECT_EQ(sim::OptimalDataLength(0.0), 1000000); // throughput grows with k up to the largest k
    EXPECT_EQ(sim::OptimalDataLength(1.0), std::nullopt);
}

// The figures of a run against P worked out by hand: a block of k + 6 characters, each intact
// with 1 - q; P = 1 when a block has no draw, P = 0 when every draw corrupts.
TEST(Theory, FiguresOfARun)
{
    constexpr double kQ99 = 9.0 * 21474836 / 2147483648;
    struct Case {
        Mode mode;
        std::int32_t k;
        std::int32_t p;
        std::int32_t blocks;
        double q;
        double intact;
        std::optional<std::int32_t> kOpt;
    };
    const Case cases[] = {
        // 2^31 Rand31 values: 21474836 whole cycles of 100 remainders, 9 of them hits, and 48
        // more, none a hit.
        {Mode::Experiment, 4, 99, 3000, kQ99, std::pow(1 - kQ99, 10), 6},
        // 32768 Rand15 values: 327 whole cycles of 100 remainders, 8 of them hits, and 68 more.
        {Mode::Demonstration, 20, 99, 500, 2616.0 / 32768, std::pow(1 - 2616.0 / 32768, 26), 6},
        {Mode::Experiment, -6, 99, 100, kQ99, 1, 6},
        {Mode::Experiment, 5, 8, 100, 1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const sim::TheoryFigures figures = sim::Theory(c.mode, c.k, c.p, c.blocks);
        EXPECT_DOUBLE_EQ(figures.q, c.q) << c.k << ' ' << c.p;
        EXPECT_DOUBLE_EQ(figures.rerequests, c.blocks * (1 / c.intact - 1)) << c.k << ' ' << c.p;
        EXPECT_DOUBLE_EQ(figures.rerequestsSd, std::sqrt(c.blocks * (1 - c.intact)) / c.intact) << c.k << ' ' << c.p;
        EXPECT_DOUBLE_EQ(figures.throughput, std::max(c.k, 0) / (std::max(c.k, 0) + 6.0) * c.intact) << c.k;
        EXPECT_EQ(figures.kOpt, c.kOpt) << c.k << ' ' << c.p;
    }
}

} // namespace
