// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the methods, with a log and without, against the plain slot-by-slot loop.

#include "sim/engine/MethodRun.h"
#include "tests/support/JudgePaths.h"
#include "tests/support/PlainSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <random>
#include <string>

namespace {

sim::MethodRunParameters ParametersOf(const reference::SlotCase& c)
{
    return {c.method, c.mode, c.blocks, c.k, c.p, c.delay, c.maxSent, c.seed};
}

// Keeps the log, and the counts that came with its last transmission.
sim::RunWatch LogInto(std::vector<sim::Transmission>& log, sim::MethodCounts* last = nullptr)
{
    sim::RunWatch watch;
    watch.log = [&log, last](const sim::Transmission& t, const sim::MethodCounts& counts) {
        log.push_back(t);
        if (last)
            *last = counts;
    };
    return watch;
}

std::string Describe(const reference::SlotCase& c)
{
    return std::string(sim::MethodName(c.method)) + " N=" + std::to_string(c.blocks) + " k=" + std::to_string(c.k) +
        " p=" + std::to_string(c.p) + " R=" + std::to_string(c.delay) + " seed=" + std::to_string(c.seed) +
        " max=" + std::to_string(c.maxSent);
}

reference::SlotCase RandomCase(std::mt19937_64& random)
{
    constexpr std::int32_t kParameters[] = {99, 499, 9999, 99999};
    reference::SlotCase c;
    c.method = sim::kMethods[random() % 3];
    c.mode = random() % 3 == 0 ? sim::Mode::Demonstration : sim::Mode::Experiment;
    c.k = static_cast<std::int32_t>(random() % 60);
    c.p = kParameters[random() % std::size(kParameters)];
    c.blocks = static_cast<std::int64_t>(random() % 3000);
    c.delay = static_cast<std::int64_t>(random() % (random() % 6 == 0 ? 200000 : 4000));
    c.seed = static_cast<std::int64_t>(random() % 1000000);
    if (random() % 5 == 0)
        c.maxSent = static_cast<std::int64_t>(random() % 5000);
    if (c.p == 99 && c.k > 20)
        c.blocks %= 20; // keeps the plain loop short where blocks rarely arrive
    return c;
}

TEST(MethodRun, AgreesWithThePlainLoopWithAndWithoutALog)
{
    std::mt19937_64 random(21);
    const sim::Judging oneThread{.threads = 1};
    for (int i = 0; i < 150; ++i) {
        const reference::SlotCase c = RandomCase(random);
        const reference::SlotRun expected = reference::PlainSlots(c);

        std::vector<sim::Transmission> log;
        sim::MethodCounts lastCounts;
        const sim::MethodOutcome logged = sim::RunMethod(ParametersOf(c), LogInto(log, &lastCounts), oneThread);
        ASSERT_EQ(log, expected.log) << Describe(c);
        ASSERT_EQ(logged.counts, expected.counts) << Describe(c);
        if (!log.empty()) {
            ASSERT_EQ(lastCounts, expected.counts) << Describe(c) << ": the counts a log gives";
        }
        ASSERT_EQ(logged.Completed(), expected.counts.delivered == std::max<std::int64_t>(c.blocks, 0)) << Describe(c);
        ASSERT_EQ(logged.generator, expected.generator) << Describe(c);

        const sim::MethodOutcome counted = sim::RunMethod(ParametersOf(c), {}, oneThread);
        ASSERT_EQ(counted.counts, expected.counts) << Describe(c);
        ASSERT_EQ(counted.generator, expected.generator) << Describe(c);
    }
}

// A runner's progress line hears of the blocks delivered as the run goes, on every road a run
// takes: folded, logged, and the demonstration's transmissions one by one.
TEST(MethodRun, TellsItsProgressAsItGoes)
{
    struct Case {
        sim::Mode mode;
        bool logged;
    };
    for (const Case c : {Case{sim::Mode::Experiment, false}, Case{sim::Mode::Experiment, true},
                         Case{sim::Mode::Demonstration, false}}) {
        std::vector<std::int64_t> told;
        sim::RunWatch watch;
        watch.progress = [&told](const sim::MethodCounts& counts) { told.push_back(counts.delivered); };
        if (c.logged)
            watch.log = [](const sim::Transmission&, const sim::MethodCounts&) {};
        sim::MethodRunParameters parameters{sim::Method::Selective, c.mode, 400000, 10, 999, 50};
        parameters.seed = 5;
        const sim::MethodOutcome outcome = sim::RunMethod(parameters, watch, {.threads = 1});
        ASSERT_TRUE(outcome.Completed());
        ASSERT_GE(told.size(), 5u) << static_cast<int>(c.mode) << c.logged;
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        EXPECT_GT(told.front(), 0);
        EXPECT_LE(told.back(), 400000);
    }
}

// The crew's chunks on every judging path, with helpers judging ahead, folded and logged, for
// both rules.
TEST(MethodRunOnThreads, EveryJudgePathAgreesWithThePlainLoop)
{
    std::mt19937_64 random(22);
    for (const sim::JudgePath path : reference::JudgePaths()) {
        for (int i = 0; i < 40; ++i) {
            reference::SlotCase c = RandomCase(random);
            c.mode = i % 2 == 0 ? sim::Mode::Experiment : sim::Mode::Demonstration;
            const reference::SlotRun expected = reference::PlainSlots(c);
            const sim::Judging judging{.threads = 1 + static_cast<unsigned>(i % 3), .path = path};
            const sim::MethodOutcome run = sim::RunMethod(ParametersOf(c), {}, judging);
            ASSERT_EQ(run.counts, expected.counts) << Describe(c) << " path " << static_cast<int>(path);
            ASSERT_EQ(run.generator, expected.generator) << Describe(c);

            std::vector<sim::Transmission> log;
            const sim::MethodOutcome logged = sim::RunMethod(ParametersOf(c), LogInto(log), judging);
            ASSERT_EQ(log, expected.log) << Describe(c) << " path " << static_cast<int>(path);
            ASSERT_EQ(logged.generator, expected.generator) << Describe(c);
        }
    }
}

// The demonstration's rule where its draws behave apart from the experiment's: p whose divisor
// is 0 (the generator still moves), thresholds below 0, divisors about its 2^15 values, the
// wrapped extremes, and blocks with no draws or more than one table of positions.
TEST(MethodRunOnThreads, TheDemonstrationRuleAgreesAtItsEdges)
{
    constexpr std::int32_t kParameters[] = {-1, 0, 6, 7, 8, 99, 32767, 32768, 32774, 32775, INT32_MAX, INT32_MIN};
    constexpr std::int32_t kLengths[] = {-10, -6, -5, 0, 5, 58, 59, 200};
    int i = 0;
    for (const sim::JudgePath path : reference::JudgePaths()) {
        for (const std::int32_t p : kParameters) {
            for (const std::int32_t k : kLengths) {
                reference::SlotCase c;
                c.method = sim::kMethods[i % 3];
                c.mode = sim::Mode::Demonstration;
                c.k = k < 0 && c.method != sim::Method::Wait ? 0 : k;
                c.p = p;
                c.blocks = 300;
                c.delay = c.method == sim::Method::Wait ? 0 : 150;
                c.seed = 1000 + i;
                c.maxSent = 2000;
                const reference::SlotRun expected = reference::PlainSlots(c);
                const sim::Judging judging{.threads = 1 + static_cast<unsigned>(i++ % 3), .path = path};
                const sim::MethodOutcome run = sim::RunMethod(ParametersOf(c), {}, judging);
                ASSERT_EQ(run.counts, expected.counts) << Describe(c) << " path " << static_cast<int>(path);
                ASSERT_EQ(run.generator, expected.generator) << Describe(c);
            }
        }
    }
}

} // namespace

namespace {

// Runs of a round trip of 10^12 character times, whose time comes near what its count holds.
struct TimeCase {
    sim::Method method;
    std::int64_t window; // W = M / 2, or 0 for the ideal line
    std::int64_t blocks;
    sim::RunEnd end;
};

// Selective on the ideal line spends one slot a transmission; go-back with a window of 8 sends 8
// blocks a round trip; waiting spends a round trip on each, and so does a window of 1, and they
// stop before their time passes.
const TimeCase kTimeCases[] = {
    {sim::Method::Selective, 0, 20'000'000, sim::RunEnd::Completed},
    {sim::Method::GoBack, 8, 12'000'000, sim::RunEnd::Completed},
    {sim::Method::Wait, 0, 12'000'000, sim::RunEnd::TimeLimit},
    {sim::Method::GoBack, 1, 12'000'000, sim::RunEnd::TimeLimit},
};

TEST(MethodRunTime, IsCheckedAsTheMethodSpendsIt)
{
    constexpr std::int64_t kDelay = 1'000'000'000'000;
    constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max();
    for (const TimeCase& c : kTimeCases) {
        sim::MethodRunParameters run{c.method, sim::Mode::Experiment, c.blocks, 0, 99999, kDelay};
        run.seed = 1;
        if (c.window > 0) {
            run.mechanics.window = c.window;
            run.mechanics.modulo = 2 * c.window;
        }
        const sim::MethodOutcome outcome = sim::RunMethod(run);
        const std::string described = std::string(sim::MethodName(c.method)) + " W=" + std::to_string(c.window);
        EXPECT_EQ(outcome.end, c.end) << described;
        EXPECT_LE(outcome.counts.time, kLongest) << described;
        if (c.end == sim::RunEnd::TimeLimit) {
            // It went on as long as one more transmission, a slot and a round trip, could still fit.
            EXPECT_GT(outcome.counts.time, kLongest - 2 * (kDelay + 12)) << described;
        } else {
            EXPECT_EQ(outcome.counts.delivered, c.blocks) << described;
        }
    }
}

} // namespace
