// SPDX-License-Identifier: GPL-3.0-or-later
// The seeds of a sweep's runs: the rows' own by default, derived by a fixed, published mix that
// gives clock readings the window could see; the same seeds in every row on request.

#include "tools/sweep/Sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

using sim::Mode;

sweep::SweepPlan Plan(std::int64_t seed, bool commonSeeds)
{
    sweep::SweepPlan plan;
    plan.seed = seed;
    plan.commonSeeds = commonSeeds;
    return plan;
}

// The published SplitMix64 sequence from 1234567, whose i-th value is the mix of the state
// 1234567 + i·0x9E3779B97F4A7C15.
TEST(SweepSeeds, MixIsSplitMix64)
{
    const std::uint64_t expected[] = {6457827717110365317u, 3203168211198807973u, 9817491932198370423u,
                                      4593380528125082431u, 16408922859458223821u};
    std::uint64_t state = 1234567;
    for (const std::uint64_t value : expected) {
        EXPECT_EQ(sim::SplitMix64(state), value);
        state += 0x9E3779B97F4A7C15u;
    }
}

constexpr std::int64_t kBases[] = {
    0, 1, -1, 1700000000, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};

TEST(SweepSeeds, CommonSeedsCountUpFromTheBaseInEveryRow)
{
    for (const std::int64_t base : kBases) {
        const sweep::SweepPlan plan = Plan(base, true);
        for (const std::uint64_t row : {0u, 1u, 9999u}) {
            EXPECT_EQ(sweep::RunSeed(plan, row, 0), base) << base;
            // Past the largest seed it wraps, as the generator's 32 bits do anyway.
            EXPECT_EQ(static_cast<std::uint64_t>(sweep::RunSeed(plan, row, 7)), static_cast<std::uint64_t>(base) + 7)
                << base;
        }
    }
}

TEST(SweepSeeds, EveryRowHasSeedsOfItsOwnThatAreClockReadings)
{
    constexpr std::uint64_t kRows = 100;
    for (const std::int64_t base : kBases) {
        const sweep::SweepPlan plan = Plan(base, false);
        for (const std::uint64_t run : {0u, 1u, 1000u}) {
            std::set<std::int64_t> seeds;
            for (std::uint64_t row = 0; row < kRows; ++row) {
                const std::int64_t seed = sweep::RunSeed(plan, row, run);
                EXPECT_GE(seed, 0) << base << ' ' << row << ' ' << run;
                EXPECT_LE(seed, std::int64_t{0xFFFFFFFF}) << base << ' ' << row << ' ' << run;
                EXPECT_EQ(sweep::RunSeed(plan, row, run), seed) << "a fixed function of its arguments";
                seeds.insert(seed);
            }
            EXPECT_EQ(seeds.size(), kRows) << base << ", run " << run;
        }
        // The runs of one row differ too, and another base gives other seeds.
        EXPECT_NE(sweep::RunSeed(plan, 3, 0), sweep::RunSeed(plan, 3, 1)) << base;
        EXPECT_NE(sweep::RunSeed(plan, 3, 0), sweep::RunSeed(Plan(base ^ 1, false), 3, 0)) << base;
    }
}

std::vector<double> Zs(const std::vector<sweep::SweepRow>& rows)
{
    std::vector<double> zs;
    for (const sweep::SweepRow& row : rows) {
        EXPECT_TRUE(row.measured && row.measured->z);
        if (row.measured && row.measured->z)
            zs.push_back(*row.measured->z);
    }
    return zs;
}

double Mean(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

double StandardDeviation(const std::vector<double>& values)
{
    const double mean = Mean(values);
    double squares = 0;
    for (const double value : values)
        squares += (value - mean) * (value - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// 400 rows of one (k, p), two runs of 200 blocks each: z is a mean of 400 blocks' geometric
// counts in units of its exact standard deviation, nearly normal (skew about 0.13). Over 400
// independent rows its mean then has a standard deviation of 0.05 and its sample standard
// deviation one of about 0.036, so a random base seed breaks the bounds below (6 and 5.5 of
// those) with a chance below 10^-7. With common seeds every row makes the same runs.
TEST(SweepSeeds, IndependentRowsGiveStandardNormalZ)
{
    sweep::SweepPlan plan;
    plan.mode = Mode::Experiment;
    plan.ks = std::vector<std::int32_t>(400, 20);
    plan.ps = {999};
    plan.blocks = 200;
    plan.runs = 2;
    plan.seed = 20240501;
    plan.jobs = 2;
    const std::vector<double> independent = Zs(sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {}));
    ASSERT_EQ(independent.size(), plan.ks.size());
    EXPECT_NEAR(Mean(independent), 0, 0.3);
    EXPECT_NEAR(StandardDeviation(independent), 1, 0.2);

    plan.commonSeeds = true;
    const std::vector<double> common = Zs(sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {}));
    ASSERT_EQ(common.size(), plan.ks.size());
    EXPECT_EQ(std::set<double>(common.begin(), common.end()).size(), 1u);
}

} // namespace
