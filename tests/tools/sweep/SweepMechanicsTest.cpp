// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep over the settings of the protocol's mechanics: its rows in their stated order, their
// columns in every format with none for a default, the theory exact or approximate as
// Theory(run) has it, the rows not run and why, the rows' seeds by their place among all planned
// rows, and the throughput of the blocks delivered rightly.

#include "sweep/WholeRows.h"
#include "tools/batch/BatchRun.h"
#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"

#include "sim/method/Theory.h"

#include "BatchProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sim::Method;

// Runs a plan through the library with a progress callback that ignores both counts.
std::vector<sweep::SweepRow> Sweep(const sweep::SweepPlan& plan)
{
    return sweep::RunSweep(plan, [](std::int64_t, std::int64_t) {});
}

// Goback and selective with R = 60 (h = 3 at k = 20, 2 at k = 30) over windows, numbers and
// timers, bounded so that every row whose settings go together runs.
sweep::SweepPlan SettingsPlan()
{
    sweep::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.methods = {Method::GoBack, Method::Selective};
    plan.delays = {60};
    plan.windows = {2, std::nullopt};
    plan.modulos = {std::nullopt, 8};
    plan.timers = {std::nullopt, 200};
    plan.ks = {20, 30};
    plan.ps = {999, 9999};
    plan.blocks = 40;
    plan.runs = 2;
    plan.seed = 17;
    // The step limit lets goback run with an unlimited window and a modulo, a pairing that
    // ListsTheRowsNotRunAndWhy shows is not run without a limit.
    plan.maxSteps = 100000;
    plan.jobs = 2;
    plan.timed = plan.mechanics = true;
    return plan;
}

// Labels a row for failure messages, writing an unset window, modulo or timer as "none".
std::string Where(const sweep::SweepRow& row)
{
    // Takes any optional: its number if set, else "none".
    const auto text = [](const auto& value) { return value ? std::to_string(*value) : std::string("none"); };
    return std::string(sim::MethodName(row.method)) + " W " + text(row.mechanics.window) + " M " +
        text(row.mechanics.modulo) + " T " + text(row.mechanics.timer) + " k " + std::to_string(row.k) + " p " +
        std::to_string(row.p);
}

// Rows must come in nested order, the method outermost and p innermost, so p changes fastest;
// answerP is never set in this plan, so every row must lack it.
TEST(SweepMechanics, RowsGoMethodRWindowModuloAnswersTimerKP)
{
    const sweep::SweepPlan plan = SettingsPlan();
    const std::vector<sweep::SweepRow> rows = Sweep(plan);
    // Two values in each of six lists: 2^6 = 64 rows.
    ASSERT_EQ(rows.size(), 2u * 2 * 2 * 2 * 2 * 2);
    std::size_t i = 0;
    for (const Method method : plan.methods) {
        for (const auto& window : plan.windows) {
            for (const auto& modulo : plan.modulos) {
                for (const auto& timer : plan.timers) {
                    for (const std::int32_t k : plan.ks) {
                        for (const std::int32_t p : plan.ps) {
                            const sweep::SweepRow& row = rows[i++];
                            // One combined check per row, so a row out of place fails once and is
                            // named by its index and settings.
                            EXPECT_TRUE(row.method == method && row.delay == 60 && row.mechanics.window == window &&
                                        row.mechanics.modulo == modulo && !row.mechanics.answerP &&
                                        row.mechanics.timer == timer && row.k == k && row.p == p)
                                << i << ": " << Where(row);
                        }
                    }
                }
            }
        }
    }
}

// Each row's theory is Theory(run) of its own run: exact, or with no exact throughput the
// approximation, and no re-requests' spread or z where the theory derives none.
TEST(SweepMechanics, TheTheoryIsTheRunsOwnExactOrApproximate)
{
    // Every row of SettingsPlan runs, since its step limit bounds the rows that would otherwise be
    // skipped.
    const std::vector<sweep::SweepRow> rows = Sweep(SettingsPlan());
    int approximate = 0;
    for (const sweep::SweepRow& row : rows) {
        // The theory is recomputed from the row's own run parameters, to compare with what the
        // sweep stored.
        const sim::TheoryFigures theory = sim::Theory(row.Parameters());
        ASSERT_TRUE(row.measured) << Where(row);
        EXPECT_EQ(row.theory.approximate, theory.approximate) << Where(row);
        // The exact throughput is NaN exactly when the theory gives only an approximation.
        EXPECT_EQ(std::isnan(row.theory.throughput), theory.approximate.has_value()) << Where(row);
        if (theory.approximate) {
            ++approximate;
            EXPECT_TRUE(std::isnan(row.theory.rerequestsSd)) << Where(row);
            EXPECT_FALSE(row.measured->z) << Where(row);
        } else {
            EXPECT_EQ(row.theory.throughput, theory.throughput) << Where(row);
        }
    }
    // The plan must yield both kinds, so that both branches above are exercised.
    EXPECT_GT(approximate, 0);
    EXPECT_LT(approximate, static_cast<int>(rows.size()));
}

// Splits a CSV line at commas. getline drops a trailing empty field, so one is added back: "x,,"
// reads as "x" and "", and the trailing comma adds a third, empty field.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

// The columns come after delay, time and throughput_theory, in every format; a default is no
// value, and so are a theory's figures that are NaN.
TEST(SweepMechanics, EveryFormatHasTheSettingsAndTheMechanicsCounts)
{
    sweep::SweepPlan plan = SettingsPlan();
    // One method, no modulo, two windows, two answer settings and two timers: 2 × 2 × 2 = 8 rows,
    // some of them not run.
    plan.methods = {Method::GoBack};
    plan.modulos = {std::nullopt};
    plan.answerPs = {std::nullopt, 999}; // without a timer, 999 never goes together: not run
    plan.timers = {std::nullopt, 100};
    plan.ks = {20};
    plan.ps = {999};
    const std::vector<sweep::SweepRow> rows = Sweep(plan);
    std::ostringstream csv;
    wholerows::Csv(rows, csv, sweep::Columns::Mechanics);
    std::istringstream lines(csv.str());
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header,
              "mode,method,delay,window,modulo,answer_p,timeout,k,p,q,h,blocks,runs,seed,delivered,rerequests,"
              "rerequests_theory,rerequests_sd,z,sent,discarded,time,misdelivered,lost,timeouts,throughput,"
              "throughput_theory,throughput_approx,k_opt");
    const std::vector<std::string> names = Fields(header);
    // Finds a column by its name in the header; an unknown name gives the index past the end, and
    // at() then throws.
    const auto at = [&names](const std::vector<std::string>& fields, const std::string& name) {
        return fields.at(static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin()));
    };
    std::size_t i = 0;
    for (std::string line; std::getline(lines, line); ++i) {
        const sweep::SweepRow& row = rows.at(i);
        const std::vector<std::string> fields = Fields(line);
        // A row has as many fields as the header, empty ones included, which is why Fields keeps a
        // trailing empty field.
        ASSERT_EQ(fields.size(), names.size()) << line;
        EXPECT_EQ(at(fields, "window"), row.mechanics.window ? std::to_string(*row.mechanics.window) : "") << line;
        EXPECT_EQ(at(fields, "modulo"), "") << line;
        EXPECT_EQ(at(fields, "answer_p"), row.mechanics.answerP ? "999" : "") << line;
        EXPECT_EQ(at(fields, "timeout"), row.mechanics.timer ? "100" : "") << line;
        const bool run = row.measured.has_value();
        // lost is empty exactly for the rows not run.
        EXPECT_EQ(at(fields, "lost").empty(), !run) << line;
        // Exactly one of the exact and approximate throughput columns holds a value.
        EXPECT_EQ(at(fields, "throughput_theory").empty(), row.theory.approximate.has_value()) << line;
        EXPECT_EQ(at(fields, "throughput_approx").empty(), !row.theory.approximate.has_value()) << line;
        EXPECT_EQ(at(fields, "rerequests_sd").empty(), std::isnan(row.theory.rerequestsSd)) << line;
        // When answers can be lost and the row ran, some answers were lost.
        if (run && row.mechanics.answerP) {
            EXPECT_NE(at(fields, "lost"), "0") << line;
        }
    }
    // One CSV line per row, no more and no fewer.
    EXPECT_EQ(i, rows.size());
    std::ostringstream json;
    wholerows::Json(rows, json, sweep::Columns::Mechanics);
    // JSON writes an unset setting as null, not as an empty value.
    EXPECT_NE(json.str().find("\"delay\": 60, \"window\": 2, \"modulo\": null, \"answer_p\": null, \"timeout\": null, "
                              "\"k\": 20"),
              std::string::npos)
        << json.str();
    EXPECT_NE(json.str().find("\"timeouts\": "), std::string::npos);
    std::ostringstream table;
    wholerows::Table(rows, table, sweep::Columns::Mechanics);
    // The table writes an unset setting as a dash under its column.
    EXPECT_NE(table.str().find("goback     60       2       -         -        -  20"), std::string::npos)
        << table.str();
}

// The seeds of a row's runs follow its place among all the planned rows, those not run counted
// too: each run is the single run of that seed, counts of the mechanics included.
TEST(SweepMechanics, RowsAreTheMeansOfTheSingleRunsOfTheirSeeds)
{
    sweep::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.methods = {Method::Wait};
    plan.delays = {60};
    // Wait with two modulos and two timers gives 4 rows; the two with T 30 are not run but still
    // take up places, so each later row's seeds depend on them.
    plan.modulos = {1, 2};
    plan.answerPs = {999};
    plan.timers = {30, 60}; // T = 30 is below R: those rows are not run
    plan.ks = {20};
    plan.ps = {999};
    plan.blocks = 100;
    plan.runs = 3;
    plan.seed = 5;
    plan.jobs = 2;
    plan.timed = plan.mechanics = true;
    const std::vector<sweep::SweepRow> rows = Sweep(plan);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const sweep::SweepRow& row = rows[i];
        // Only the rows with T 60 run.
        ASSERT_EQ(row.measured.has_value(), row.mechanics.timer == 60) << Where(row);
        if (!row.measured)
            continue;
        // Means of delivered, re-requests, misdelivered, lost and timeouts over the plan's runs.
        double sums[5] = {};
        for (std::int64_t r = 0; r < plan.runs; ++r) {
            batch::RunOptions options;
            options.mode = plan.mode;
            options.k = row.k;
            options.blocks = plan.blocks;
            options.p = row.p;
            // The seed comes from the row's place i among all planned rows and from the run number
            // r, so the rows not run still shift it.
            options.seed = sweep::RunSeed(plan, i, static_cast<std::uint64_t>(r));
            options.delay = row.delay;
            options.mechanics = row.mechanics;
            std::ostringstream out;
            batch::Run(options, out);
            // Starting at -1 keeps a failed parse visible, as a wrong mean rather than a silent
            // zero.
            long long counts[5] = {-1, -1, -1, -1, -1};
            // %*[0-9] skips sent, discarded and time without storing them; only the five counts
            // are read.
            std::sscanf(out.str().c_str(),
                        "delivered=%lld rerequests=%lld sent=%*[0-9] discarded=%*[0-9] time=%*[0-9] misdelivered=%lld "
                        "lost=%lld "
                        "timeouts=%lld",
                        &counts[0], &counts[1], &counts[2], &counts[3], &counts[4]);
            // Dividing each run's count by the number of runs makes the sums means.
            for (int c = 0; c < 5; ++c)
                sums[c] += static_cast<double>(counts[c]) / plan.runs;
        }
        const sweep::Measurement& m = *row.measured;
        EXPECT_DOUBLE_EQ(m.delivered, sums[0]) << Where(row);
        EXPECT_DOUBLE_EQ(m.rerequests, sums[1]) << Where(row);
        EXPECT_DOUBLE_EQ(m.misdelivered, sums[2]) << Where(row);
        EXPECT_DOUBLE_EQ(m.lost, sums[3]) << Where(row);
        EXPECT_DOUBLE_EQ(m.timeouts, sums[4]) << Where(row);
        // With answers lost at this setting, every run row should show losses.
        EXPECT_GT(m.lost, 0) << Where(row);
    }
}

// With one number B takes copies for new blocks: the throughput counts only the blocks
// delivered rightly, below what all the blocks B took would make.
TEST(SweepMechanics, TheThroughputCountsTheBlocksDeliveredRightly)
{
    sweep::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.delays = {60};
    plan.modulos = {1};
    plan.answerPs = {999};
    plan.timers = {60};
    plan.ks = {20};
    plan.ps = {999};
    plan.blocks = 500;
    plan.runs = 2;
    plan.seed = 1;
    plan.jobs = 2;
    plan.timed = plan.mechanics = true;
    // Every list has one value, so the sweep has a single row.
    const sweep::Measurement m = *Sweep(plan).front().measured;
    ASSERT_GT(m.misdelivered, 0);
    // The throughput uses k = 20 times the blocks delivered rightly, delivered minus misdelivered,
    // over the time; misdelivered blocks do not count.
    EXPECT_NEAR(m.throughput, 20 * (m.delivered - m.misdelivered) / m.time, 1e-12);
}

// A plan and the notices expected for it, in row order; an empty list means every row runs.
struct NotRun {
    sweep::SweepPlan plan;
    std::vector<std::string> notices;
};

// The settings that never go together are not run even with a step limit; a run that only a
// step limit bounds is run with one.
TEST(SweepMechanics, ListsTheRowsNotRunAndWhy)
{
    // Wait with answers on or off and timers none or 30 gives 4 rows. Only the row with neither
    // can run: T 30 is below R 60, and a lost answer with no timer stops the run for ever.
    sweep::SweepPlan wait;
    wait.mode = sim::Mode::Experiment;
    wait.delays = {60};
    wait.answerPs = {std::nullopt, 999};
    wait.timers = {std::nullopt, 30};
    wait.ks = {20};
    wait.ps = {999};
    wait.blocks = 10;
    wait.timed = wait.mechanics = true;
    // A step limit changes nothing for wait: its settings that never go together are still
    // skipped.
    sweep::SweepPlan bounded = wait;
    bounded.maxSteps = 1000;
    // Goback with modulo 4 and an unlimited window is skipped without a step limit and runs with
    // one.
    sweep::SweepPlan goback = wait;
    goback.methods = {Method::GoBack};
    goback.answerPs = {std::nullopt};
    goback.timers = {std::nullopt};
    goback.modulos = {4};
    sweep::SweepPlan gobackBounded = goback;
    gobackBounded.maxSteps = 1000;
    const std::string tooShort = "--timeout: wait's timer must be at least --delay, or A sends every block again "
                                 "before its answer can come, so it is not run";
    const std::string lostForEver =
        "--answer-p, --lose: a lost answer would stop the run for ever: give --timeout, so it is not run";
    const NotRun cases[] = {
        {wait,
         {"wait, R 60, W none, M none, pa none, T 30, k 20, p 999: " + tooShort,
          "wait, R 60, W none, M none, pa 999, T none, k 20, p 999: " + lostForEver,
          "wait, R 60, W none, M none, pa 999, T 30, k 20, p 999: " + tooShort}},
        {bounded,
         {"wait, R 60, W none, M none, pa none, T 30, k 20, p 999: " + tooShort,
          "wait, R 60, W none, M none, pa 999, T none, k 20, p 999: " + lostForEver,
          "wait, R 60, W none, M none, pa 999, T 30, k 20, p 999: " + tooShort}},
        {goback,
         {"goback, R 60, W none, M 4, pa none, T none, k 20, p 999: goback with --window unlimited of at least "
          "--modulo 4 can take a copy for new data and then wait for a block that A no longer holds, so it is not "
          "run; bound it with --max-steps"}},
        {gobackBounded, {}},
    };
    for (const NotRun& c : cases) {
        // RowsNotRun judges the planned rows, before any run, and gives one notice per row it
        // skips.
        const std::vector<sweep::SweepRow> planned = sweep::PlannedRows(c.plan);
        EXPECT_EQ(sweep::RowsNotRun(c.plan, planned), c.notices);
        const std::vector<sweep::SweepRow> rows = Sweep(c.plan);
        std::size_t measured = 0;
        for (const sweep::SweepRow& row : rows) {
            // IsRun must agree with whether the sweep actually measured the row.
            EXPECT_EQ(row.measured.has_value(), sweep::IsRun(c.plan, row)) << Where(row);
            measured += row.measured.has_value();
        }
        // The rows measured plus the rows listed as not run make up all the rows.
        EXPECT_EQ(measured, rows.size() - c.notices.size());
    }
}

TEST(SweepMechanics, TheCommandLinesSweepIsTheLibrarys)
{
    sweep::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.methods = {Method::GoBack};
    plan.delays = {60};
    plan.windows = {1, std::nullopt};
    plan.timers = {std::nullopt, 200};
    plan.ks = {5, 10};
    plan.ps = {99};
    plan.blocks = 20;
    plan.seed = 1;
    plan.maxSteps = 10000;
    plan.timed = plan.mechanics = true;
    std::ostringstream csv;
    wholerows::Csv(Sweep(plan), csv, sweep::Columns::Mechanics);
    const process::Outcome outcome =
        process::RunBatch(process::ShortSweep({"--method", "goback", "--delay", "60", "--window", "1,none", "--timeout",
                                               "none,200", "--max-steps", "10000", "--csv", "-"}),
                          process::Streams::OutputOnly);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, csv.str());
    // One setting alone brings all four columns, the method's and R's too.
    const std::string header =
        process::RunBatch(process::ShortSweep({"--answer-p", "none", "--csv", "-"}), process::Streams::OutputOnly)
            .output;
    // Even a single mechanics option switches on the full mechanics header, method and delay
    // included.
    EXPECT_EQ(header.substr(0, header.find('\n')),
              "mode,method,delay,window,modulo,answer_p,timeout,k,p,q,h,blocks,runs,seed,delivered,rerequests,"
              "rerequests_theory,rerequests_sd,z,sent,discarded,time,misdelivered,lost,timeouts,throughput,"
              "throughput_theory,throughput_approx,k_opt");
}

TEST(SweepMechanics, TooManyCombinationsNameEveryList)
{
    sweep::SweepPlan plan;
    // Only the lengths matter for the size check, so every entry can be unset.
    plan.windows = std::vector<std::optional<std::int64_t>>(101, std::nullopt);
    plan.timers = std::vector<std::optional<std::int64_t>>(50, std::nullopt);
    plan.ks = {5, 10};
    plan.ps = {99};
    plan.mechanics = plan.timed = true;
    try {
        // 101 windows × 50 timers × 2 values of k = 10100 combinations, above 10000, so CheckPlan
        // must throw std::invalid_argument naming every list.
        sweep::CheckPlan(plan);
        ADD_FAILURE() << "10100 combinations were accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()),
                  "--method, --delay, --window, --modulo, --answer-p, --timeout, --k, --p: "
                  "1 × 1 × 101 × 1 × 1 × 50 × 2 × 1 combinations, more than 10000");
    }
    // With 49 timers, 101 × 49 × 2 = 9898 combinations are within the limit, so the plan is
    // accepted.
    plan.timers.pop_back();
    EXPECT_NO_THROW(sweep::CheckPlan(plan));
}

} // namespace
