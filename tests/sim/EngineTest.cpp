// SPDX-License-Identifier: GPL-3.0-or-later
// The experiment engine against the plain step-by-step loop: the same counts, the same final
// trace and the same generator state, for parameters across their whole range, on every judging
// path the processor offers, on one thread and several, on a quiet machine and a busy one.

#include "sim/engine/Engine.h"
#include "sim/base/Random.h"
#include "sim/engine/BlockJudge.h"
#include "sim/method/Exchange.h"
#include "sim/method/Trace.h"
#include "tests/support/JudgePaths.h"
#include "tests/support/PlainExperiment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <random>
#include <thread>
#include <vector>

namespace {

using reference::PlainExperiment;
using reference::RunOutcome;

RunOutcome Engine(std::int32_t n, std::int32_t k, std::int32_t p, std::int64_t seed, std::int64_t maxSteps,
                  unsigned threads, bool wanted, sim::JudgePath path = sim::JudgePath::Best,
                  sim::Mode mode = sim::Mode::Experiment)
{
    sim::RunRecord r;
    reference::Prepare(r, n, k, p, seed);
    sim::LastExchanges trace;
    sim::EngineOptions options;
    options.mode = mode;
    options.threads = threads;
    options.maxSteps = maxSteps;
    options.wanted = [wanted] { return wanted; };
    options.path = path;
    sim::RunEngine(r, trace, options);
    return reference::OutcomeOf(r, trace);
}

// Busy threads beside the engine for their lifetime, more than the cores can run at once, so
// that the engine's threads are descheduled in the middle of rounds and their chunks judged
// again by the others.
class BusyMachine {
public:
    explicit BusyMachine(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                while (!done_.load(std::memory_order_relaxed)) {}
            });
    }
    ~BusyMachine()
    {
        done_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

private:
    std::atomic<bool> done_{false};
    std::vector<std::thread> threads_;
};

std::int32_t PickP(std::mt19937_64& random)
{
    static constexpr std::int32_t kTable[] = {99, 199, 499, 999, 1999, 4999, 9999, 19999, 49999, 99999};
    // 32767 and 32768 put |p + 1| on either side of the demonstration's 2^15 values, 32774 and
    // 32775 its threshold on either side of the largest one; the last three put |p + 1| on either
    // side of 2^21, where the experiment's 52-bit remainders stop.
    static constexpr std::int32_t kExtremes[] = {
        INT32_MAX, INT32_MIN,     INT32_MIN + 1, INT32_MAX - 8, -2, -9, 32767, 32768, 32774,
        32775,     (1 << 21) - 2, (1 << 21) - 1, -(1 << 21) - 2};
    switch (random() % 4) {
    case 0:
        return static_cast<std::int32_t>(random() % 11) - 1; // -1 .. 9
    case 1:
        return kTable[random() % std::size(kTable)];
    case 2:
        return kExtremes[random() % std::size(kExtremes)];
    default:
        return static_cast<std::int32_t>(random() % 300) + 10;
    }
}

std::int32_t PickK(std::mt19937_64& random)
{
    switch (random() % 4) {
    case 0:
        return static_cast<std::int32_t>(random() % 12) - 10; // -10 .. 1
    case 1:
        return static_cast<std::int32_t>(random() % 2001);
    default:
        return static_cast<std::int32_t>(random() % 60);
    }
}

// Every third case follows the demonstration's rule, as a runner's run may.
TEST(EngineOnThreads, AgreesWithThePlainLoopAcrossTheRange)
{
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 1800; ++i) {
        const sim::Mode mode = i % 3 == 2 ? sim::Mode::Demonstration : sim::Mode::Experiment;
        const std::int32_t k = PickK(random);
        const std::int32_t p = PickP(random);
        const std::int32_t n = random() % 5 == 0 ? static_cast<std::int32_t>(random() % 100001)
                                                 : static_cast<std::int32_t>(random() % 200) - 5;
        const std::int64_t seed = static_cast<std::int64_t>(random());
        // Bound the work of a case (and the runs that can never complete) by a draw budget.
        const std::int64_t budget = 200000 / (std::max(k, 0) + 6);
        const std::int64_t maxSteps =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(random() % 3 == 0 ? random() % 50 : budget));
        const RunOutcome plain = PlainExperiment(n, k, p, seed, maxSteps, mode);
        for (const sim::JudgePath path : reference::JudgePaths()) {
            const unsigned threads = 1 + static_cast<unsigned>(random() % 3);
            SCOPED_TRACE(testing::Message()
                         << "mode " << int(mode) << " k " << k << " p " << p << " N " << n << " seed " << seed
                         << " max " << maxSteps << " threads " << threads << " path " << int(path));
            const RunOutcome engine = Engine(n, k, p, seed, maxSteps, threads, random() % 2 == 0, path, mode);
            ASSERT_EQ(engine.delivered, plain.delivered);
            ASSERT_EQ(engine.rerequests, plain.rerequests);
            ASSERT_EQ(engine.steps, plain.steps);
            ASSERT_EQ(engine.errorFlag, plain.errorFlag);
            ASSERT_EQ(engine.generator, plain.generator);
            ASSERT_EQ(engine.trace, plain.trace);
        }
    }
}

// Each path's verdicts, block by block, against the blocks drawn one character at a time, for
// both rules, from any state: the demonstration's draws must leave the high word as it was.
TEST(Engine, EveryPathJudgesEachBlockAsTheStepDoes)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 800; ++i) {
        const sim::Mode mode = i % 2 == 0 ? sim::Mode::Experiment : sim::Mode::Demonstration;
        const std::int32_t k = PickK(random);
        const std::int32_t p = PickP(random);
        const std::uint64_t start = random();
        const int count = 1 + static_cast<int>(random() % 64);
        const sim::CorruptionRule rule = sim::CorruptionRule::For(mode, p);
        sim::Generator generator(sim::Unpack(start));
        std::uint64_t expected = 0;
        for (int b = 0; b < count; ++b) {
            bool corrupted = false;
            for (std::int64_t j = 0; j < sim::DrawCount(k); ++j)
                corrupted |= rule.Corrupts(generator);
            expected |= std::uint64_t{!corrupted} << b;
        }
        for (const sim::JudgePath path : reference::JudgePaths()) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " k " << k << " p " << p << " start " << start
                                            << " path " << int(path));
            const sim::BlockJudge judge(mode, k, p, path);
            std::uint64_t state = start;
            EXPECT_EQ(judge.JudgeWord(state, count), expected);
            EXPECT_EQ(sim::Unpack(state), generator.State());
        }
    }
}

// More engine threads than cores beside busy threads: whichever thread runs judges the chunks
// of those that do not, and the outcome stays the plain loop's.
TEST(EngineOnThreads, AgreesWithThePlainLoopOnABusyMachine)
{
    const BusyMachine busy(std::max(2u, std::thread::hardware_concurrency()));
    std::mt19937_64 random(5);
    for (int i = 0; i < 60; ++i) {
        const std::int32_t k = static_cast<std::int32_t>(random() % 30);
        const std::int32_t p = i % 3 == 0 ? 9999 : 99;
        const auto n = static_cast<std::int32_t>(random() % 3000);
        const sim::JudgePath path = reference::JudgePaths()[random() % reference::JudgePaths().size()];
        SCOPED_TRACE(testing::Message() << "k " << k << " p " << p << " N " << n << " path " << int(path));
        EXPECT_EQ(Engine(n, k, p, i, INT64_MAX, 4, random() % 2 == 0, path), PlainExperiment(n, k, p, i, INT64_MAX));
    }
    // Long blocks make short chunks: these runs take hundreds of chunks, so the slots of the
    // window ahead are used again while late helpers may still hold their old chunks.
    for (const std::int32_t k : {2000, 3500}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Engine(8000, k, 99999, k, INT64_MAX, 4, false, sim::JudgePath::Best),
                  PlainExperiment(8000, k, 99999, k, INT64_MAX));
    }
}

TEST(EngineOnThreads, CompletesLongRunsExactly)
{
    const struct {
        std::int32_t n, k, p;
    } cases[] = {{2000, 50, 99}, {300000, 5, 99}, {100000, 50, 9999}, {50000, 0, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.p);
        const RunOutcome plain = PlainExperiment(c.n, c.k, c.p, 1, INT64_MAX);
        for (const sim::JudgePath path : reference::JudgePaths()) {
            SCOPED_TRACE(int(path));
            EXPECT_EQ(Engine(c.n, c.k, c.p, 1, INT64_MAX, 2, true, path), plain);
            EXPECT_EQ(Engine(c.n, c.k, c.p, 1, INT64_MAX, 1, false, path), plain);
        }
    }
}

// A view of many exchanges asks for the last M: the engine reports the plain loop's last M
// exchanges with their step numbers, whether M fits in a chunk or spans several, whether it
// reports between chunks or only at the end, and when the run goes in slices (as on the page).
TEST(Engine, ReportsTheLastExchangesAViewAsksFor)
{
    const struct {
        std::int32_t n, k, p;
        std::int64_t recent, slice;
        bool wanted;
    } cases[] = {
        {3000, 5, 99, 0, INT64_MAX, true},    {3000, 5, 99, 1, INT64_MAX, false},     {3000, 5, 99, 4, 700, true},
        {20000, 5, 99, 10, INT64_MAX, true},  {20000, 5, 99, 9000, INT64_MAX, false}, {20000, 5, 99, 9000, 2500, true},
        {50, 40, 999, 1000, INT64_MAX, true}, {5000, 2000, 99999, 300, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.n << " k " << c.k << " p " << c.p << " M " << c.recent << " slice "
                                        << c.slice << " wanted " << c.wanted);
        const auto capacity = static_cast<std::size_t>(c.recent);
        sim::RunRecord plain;
        reference::Prepare(plain, c.n, c.k, c.p, 3);
        sim::RecentExchanges expected(capacity);
        while (plain.Nrec.load() < plain.N)
            sim::ExchangeStep(plain, sim::Mode::Experiment, expected);

        sim::RunRecord r;
        reference::Prepare(r, c.n, c.k, c.p, 3);
        sim::RecentExchanges shown(capacity);
        sim::EngineOptions options;
        options.threads = 1;
        options.maxSteps = c.slice;
        options.recent = c.recent;
        options.wanted = [&c] { return c.wanted; };
        while (sim::RunEngine(r, shown, options) == sim::EngineEnd::StepLimit) {}
        EXPECT_EQ(r.StepNo, plain.StepNo);
        EXPECT_EQ(shown.Exchanges().size(), std::min<std::size_t>(capacity, static_cast<std::size_t>(plain.StepNo)));
        EXPECT_EQ(shown, expected);
    }
}

TEST(EngineOnThreads, StopAtRandomMomentsLeavesWholeBlocksInOrder)
{
    std::mt19937_64 random(7);
    const std::vector<sim::JudgePath> paths = reference::JudgePaths();
    for (int i = 0; i < 20; ++i) {
        const sim::JudgePath path = paths[static_cast<std::size_t>(i) % paths.size()];
        SCOPED_TRACE(int(path));
        const std::int32_t k = static_cast<std::int32_t>(random() % 60);
        const std::int32_t p = i % 2 == 0 ? 99 : -1; // -1: never completes
        sim::RunRecord r;
        r.N = 2000000000;
        r.k = k;
        r.p = p;
        sim::LastExchanges trace;
        sim::RandomState after;
        sim::EngineEnd end{};
        std::thread worker([&] {
            sim::ThreadGenerator().Seed(i);
            sim::EngineOptions options;
            options.threads = 2;
            options.path = path;
            end = sim::RunEngine(r, trace, options);
            after = sim::ThreadGenerator().State();
        });
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        const sim::RunResults seen = r.ReadCounts();
        r.StopRequest = true;
        worker.join();
        EXPECT_EQ(end, sim::EngineEnd::Stopped);
        EXPECT_FALSE(r.StopRequest);
        EXPECT_LE(seen.delivered, r.Nrec);
        EXPECT_LE(seen.rerequests, r.Nrep);

        const RunOutcome plain = PlainExperiment(r.N, k, p, i, r.StepNo);
        EXPECT_EQ(r.Nrec, plain.delivered);
        EXPECT_EQ(r.Nrep, plain.rerequests);
        EXPECT_EQ(r.ErrorFlag, plain.errorFlag);
        EXPECT_EQ(after, plain.generator);
    }
}

} // namespace
