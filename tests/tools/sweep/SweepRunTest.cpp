// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's runs: measured re-requests against the theory, rows that the single runs of the
// same seeds explain, the same output for any number of jobs, and the three ways to write it.

#include "sweep/WholeRows.h"
#include "tools/batch/BatchRun.h"
#include "tools/sweep/Progress.h"
#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"

#include "sim/method/Theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sim::Mode;

sweep::SweepPlan Plan(Mode mode, std::vector<std::int32_t> ks, std::vector<std::int32_t> ps, std::int32_t blocks,
                      std::int32_t runs, std::int64_t seed)
{
    sweep::SweepPlan plan;
    plan.mode = mode;
    plan.ks = std::move(ks);
    plan.ps = std::move(ps);
    plan.blocks = blocks;
    plan.runs = runs;
    plan.seed = seed;
    plan.jobs = 2;
    return plan;
}

std::vector<sweep::SweepRow> Sweep(const sweep::SweepPlan& plan)
{
    return sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {});
}

std::string Csv(const std::vector<sweep::SweepRow>& rows)
{
    std::ostringstream out;
    wholerows::Csv(rows, out);
    return out.str();
}

// Twelve runs a row, so that the standard error of the throughput, itself estimated from the runs,
// is steady enough for its bound: Student's t of 11 degrees beyond 5 has a chance of 4·10^-4 a row.
TEST(SweepRuns, MeasuredRerequestsFollowTheTheory)
{
    const sweep::SweepPlan plans[] = {
        Plan(Mode::Experiment, {5, 20, 40}, {99, 999}, 2000, 12, 12345),
        Plan(Mode::Demonstration, {10, 50}, {999, 19999, 99}, 2000, 12, 777),
    };
    for (const sweep::SweepPlan& plan : plans) {
        const auto rows = Sweep(plan);
        ASSERT_EQ(rows.size(), plan.ks.size() * plan.ps.size());
        for (const sweep::SweepRow& row : rows) {
            const std::string where = "k " + std::to_string(row.k) + ", p " + std::to_string(row.p);
            ASSERT_TRUE(row.measured) << where;
            EXPECT_EQ(row.measured->delivered, plan.blocks) << where;
            ASSERT_TRUE(row.measured->z) << where;
            EXPECT_LT(std::abs(*row.measured->z), 4.5)
                << where << ": " << row.measured->rerequests << " against " << row.theory.rerequests;
            EXPECT_NEAR(row.measured->throughput, row.theory.throughput, 5 * row.measured->throughputError + 1e-9)
                << where;
        }
    }
}

// Reads "delivered=<n> rerequests=<n> steps=<n>".
std::pair<double, double> SingleRun(Mode mode, std::int32_t k, std::int32_t blocks, std::int32_t p, std::int64_t seed)
{
    batch::RunOptions options;
    options.mode = mode;
    options.k = k;
    options.blocks = blocks;
    options.p = p;
    options.seed = seed;
    std::ostringstream out;
    batch::Run(options, out);
    long long delivered = -1;
    long long rerequests = -1;
    std::sscanf(out.str().c_str(), "delivered=%lld rerequests=%lld", &delivered, &rerequests);
    return {static_cast<double>(delivered), static_cast<double>(rerequests)};
}

// Common seeds are T, T + 1, ... in every row; the rows' own seeds are RunSeed's, by the row's
// place in the sweep, where the rows of p = 7, which never deliver and are not run, count too.
TEST(SweepRuns, RowsAreTheMeansOfTheSingleRunsOfTheirSeeds)
{
    for (Mode mode : {Mode::Experiment, Mode::Demonstration}) {
        for (const bool common : {true, false}) {
            auto plan = Plan(mode, {3, 30}, {7, 99, 999}, 150, 3, 4294967295); // common seeds wrap to 0 and 1
            plan.commonSeeds = common;
            const auto rows = Sweep(plan);
            ASSERT_EQ(rows.size(), 6u);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const sweep::SweepRow& row = rows[i];
                EXPECT_EQ(row.seed, plan.seed) << "the seed column is the base seed";
                EXPECT_EQ(row.measured.has_value(), row.p != 7) << row.k << ' ' << row.p;
                if (!row.measured)
                    continue;
                double delivered = 0;
                double rerequests = 0;
                for (std::int64_t r = 0; r < plan.runs; ++r) {
                    const std::int64_t seed = common ? plan.seed + r : sweep::RunSeed(plan, i, r);
                    const auto [d, n] = SingleRun(mode, row.k, plan.blocks, row.p, seed);
                    delivered += d / plan.runs;
                    rerequests += n / plan.runs;
                }
                EXPECT_DOUBLE_EQ(row.measured->delivered, delivered) << row.k << ' ' << row.p;
                EXPECT_DOUBLE_EQ(row.measured->rerequests, rerequests) << row.k << ' ' << row.p;
                EXPECT_DOUBLE_EQ(row.theory.q, sim::CorruptionShare(mode, row.p).Value());
            }
        }
    }
}

TEST(SweepRuns, TheSameForAnyNumberOfJobs)
{
    for (Mode mode : {Mode::Experiment, Mode::Demonstration}) {
        for (const bool common : {false, true}) {
            auto plan = Plan(mode, {1, 8, 25, 60}, {7, 99, 999}, 300, 5, 42);
            plan.commonSeeds = common;
            plan.jobs = 1;
            const std::string one = Csv(Sweep(plan));
            plan.jobs = 2;
            EXPECT_EQ(Csv(Sweep(plan)), one);
            plan.jobs = 7;
            EXPECT_EQ(Csv(Sweep(plan)), one);
        }
    }
}

TEST(SweepRuns, ReportsProgressUpToAllRuns)
{
    const auto plan = Plan(Mode::Experiment, {5, 10}, {99, 8}, 500, 3, 1); // p = 8 is never run
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    sweep::RunSweep(plan, [&calls](std::int64_t done, std::int64_t inAll) { calls.emplace_back(done, inAll); });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(std::int64_t{6}, std::int64_t{6}));
    for (std::size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1].first, calls[i].first);
}

TEST(SweepRuns, ACombinationThatNeverCompletesRunsOnlyWithAStepLimit)
{
    auto plan = Plan(Mode::Demonstration, {5}, {7}, 10, 2, 3);
    const auto unrun = Sweep(plan);
    ASSERT_EQ(unrun.size(), 1u);
    EXPECT_FALSE(unrun[0].measured);
    EXPECT_EQ(unrun[0].theory.rerequests, HUGE_VAL);
    EXPECT_EQ(unrun[0].theory.throughput, 0.0);
    EXPECT_EQ(unrun[0].theory.kOpt, std::nullopt);

    plan.maxSteps = 50;
    const auto bounded = Sweep(plan);
    ASSERT_TRUE(bounded[0].measured);
    EXPECT_EQ(bounded[0].measured->delivered, 0.0);
    EXPECT_EQ(bounded[0].measured->rerequests, 50.0);
    EXPECT_FALSE(bounded[0].measured->z); // short of N blocks: nothing to compare
}

TEST(SweepRuns, ANearImpossibleCombinationRunsOnlyWithAStepLimit)
{
    auto plan = Plan(Mode::Experiment, {5}, {9, 99}, 100, 2, 3); // p = 9: 10^13 steps expected
    const auto unrun = Sweep(plan);
    ASSERT_EQ(unrun.size(), 2u);
    EXPECT_FALSE(unrun[0].measured);
    // q = 1932735283 / 2^31 of the Rand31 values, a hair below 0.9: P = (1 - q)^11, near 10^-11.
    const double intact = std::pow(1 - 1932735283.0 / 2147483648, 11);
    EXPECT_NEAR(sim::ExpectedSteps(Mode::Experiment, 5, 9, 100) / (100 / intact), 1, 1e-9);
    EXPECT_NEAR(100 / intact / 1e13, 1, 1e-7);
    EXPECT_TRUE(unrun[1].measured);

    plan.maxSteps = 1000;
    const auto bounded = Sweep(plan);
    ASSERT_TRUE(bounded[0].measured);
    EXPECT_EQ(bounded[0].measured->delivered + bounded[0].measured->rerequests, 1000.0);
}

TEST(SweepRuns, HandsOverEveryRowInOrderAsItIsDone)
{
    const auto plan = Plan(Mode::Experiment, {5, 10, 20}, {7, 99, 999}, 50, 40, 8); // p = 7 is never run
    std::vector<sweep::SweepRow> handed;
    const auto rows = sweep::RunSweep(
        plan, [](std::int64_t, std::int64_t) {}, [&handed](const sweep::SweepRow& row) { handed.push_back(row); });
    EXPECT_EQ(Csv(handed), Csv(rows));
}

TEST(SweepOutput, WholeCountsStayWholeNumbers)
{
    auto plan = Plan(Mode::Demonstration, {5}, {7}, 10, 2, 3);
    plan.maxSteps = 1000000; // every step a re-request: no throughput, no theory
    const auto rows = Sweep(plan);
    EXPECT_NE(Csv(rows).find(",0,1000000,,,,0,0,\n"), std::string::npos) << Csv(rows);
    std::ostringstream json;
    wholerows::Json(rows, json);
    EXPECT_NE(json.str().find("\"rerequests\": 1000000,"), std::string::npos) << json.str();
}

// Blocks do arrive intact at k = 1000000, p = 99, but with a P below any double: no run of
// N blocks would end, so the sweep leaves the row unrun as for a run that never delivers.
TEST(SweepRuns, ACombinationWhoseIntactShareRoundsToZeroRunsOnlyWithAStepLimit)
{
    ASSERT_FALSE(sim::NeverDelivers(Mode::Experiment, 1000000, 99));
    auto plan = Plan(Mode::Experiment, {1000000}, {99}, 10, 1, 3);
    const auto unrun = Sweep(plan);
    ASSERT_EQ(unrun.size(), 1u);
    EXPECT_FALSE(unrun[0].measured);
    EXPECT_EQ(unrun[0].theory.rerequests, HUGE_VAL);

    plan.maxSteps = 3;
    const auto bounded = Sweep(plan);
    ASSERT_TRUE(bounded[0].measured);
    EXPECT_EQ(bounded[0].measured->delivered + bounded[0].measured->rerequests, 3.0);
}

TEST(SweepOutput, CsvAndJsonHoldTheSameFields)
{
    const auto rows = Sweep(Plan(Mode::Demonstration, {5}, {7, 49999}, 10, 2, 3));
    EXPECT_EQ(Csv(rows),
              "mode,k,p,q,blocks,runs,seed,delivered,rerequests,rerequests_theory,rerequests_sd,z,"
              "throughput,throughput_theory,k_opt\n"
              "demo,5,7,1,10,2,3,,,,,,,0,\n"
              "demo,5,49999,0,10,2,3,10,0,0,0,0,0.45454545454545453,0.45454545454545453,1000000\n");
    std::ostringstream json;
    wholerows::Json(rows, json);
    EXPECT_EQ(json.str(),
              "[\n"
              " {\"mode\": \"demo\", \"k\": 5, \"p\": 7, \"q\": 1, \"blocks\": 10, \"runs\": 2, \"seed\": 3, "
              "\"delivered\": null, \"rerequests\": null, \"rerequests_theory\": null, \"rerequests_sd\": null, "
              "\"z\": null, \"throughput\": null, \"throughput_theory\": 0, \"k_opt\": null},\n"
              " {\"mode\": \"demo\", \"k\": 5, \"p\": 49999, \"q\": 0, \"blocks\": 10, \"runs\": 2, \"seed\": 3, "
              "\"delivered\": 10, \"rerequests\": 0, \"rerequests_theory\": 0, \"rerequests_sd\": 0, \"z\": 0, "
              "\"throughput\": 0.45454545454545453, \"throughput_theory\": 0.45454545454545453, \"k_opt\": 1000000}\n"
              "]\n");
}

TEST(SweepOutput, TableAlignsEveryColumn)
{
    const auto rows = Sweep(Plan(Mode::Experiment, {5, 100}, {99, 8}, 50, 2, 9));
    std::ostringstream out;
    wholerows::Table(rows, out);
    std::istringstream lines(out.str());
    std::vector<std::string> table;
    for (std::string line; std::getline(lines, line);)
        table.push_back(line);
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(table[0].rfind("mode", 0), 0u);
    // Numbers are right-aligned under their names: the column of k ends where its name ends.
    const std::size_t kEnd = table[0].find(" k ") + 1;
    for (const std::string& line : table) {
        EXPECT_EQ(line.size(), table[0].size()) << line;
        EXPECT_NE(line[kEnd], ' ') << line;
        EXPECT_EQ(line[kEnd + 1], ' ') << line;
    }
    EXPECT_NE(table[2].find(" - "), std::string::npos) << "k 5, p 8 is not run: " << table[2];
}

// No estimate of the time left: the runs of a sweep differ too much in cost for one to hold.
TEST(SweepOutput, ProgressRewritesOneLineAndClearsItAtTheEnd)
{
    std::ostringstream out;
    sweep::TerminalProgress progress(out);
    progress(0, 10);
    EXPECT_EQ(out.str(), "\rruns 0 of 10 done\033[K");
    out.str("");
    progress(4, 10);
    EXPECT_EQ(out.str(), "\rruns 4 of 10 done\033[K");
    out.str("");
    progress.Clear(); // a row is printed where the line stood
    EXPECT_EQ(out.str(), "\r\033[K");
    out.str("");
    progress.Clear();
    EXPECT_EQ(out.str(), "") << "nothing to clear";
    progress(10, 10);
    EXPECT_EQ(out.str(), "") << "the line was cleared already";
    progress(5, 10);
    out.str("");
    progress(10, 10);
    EXPECT_EQ(out.str(), "\r\033[K");
}

} // namespace
