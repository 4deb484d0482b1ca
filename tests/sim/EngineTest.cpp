// The experiment engine against the plain step-by-step loop: the same counts, the same final
// trace and the same generator state, for parameters across their whole range.

#include "sim/Engine.h"
#include "sim/Exchange.h"
#include "sim/Random.h"
#include "sim/Trace.h"
#include "tests/support/PlainExperiment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <random>
#include <thread>

namespace {

using reference::PlainExperiment;
using reference::RunOutcome;

RunOutcome Engine(std::int32_t n, std::int32_t k, std::int32_t p, std::int64_t seed, std::int64_t maxSteps,
                  unsigned threads, bool wanted)
{
    sim::RunRecord r;
    reference::Prepare(r, n, k, p, seed);
    sim::LastExchanges trace;
    sim::EngineOptions options;
    options.threads = threads;
    options.maxSteps = maxSteps;
    options.wanted = [wanted] { return wanted; };
    sim::RunEngine(r, trace, options);
    return reference::OutcomeOf(r, trace);
}

std::int32_t PickP(std::mt19937_64& random)
{
    static constexpr std::int32_t kTable[] = {99, 199, 499, 999, 1999, 4999, 9999, 19999, 49999, 99999};
    static constexpr std::int32_t kExtremes[] = {INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX - 8, -2, -9, 32767, 32768};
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

TEST(Engine, AgreesWithThePlainLoopAcrossTheRange)
{
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 1500; ++i) {
        const std::int32_t k = PickK(random);
        const std::int32_t p = PickP(random);
        const std::int32_t n = random() % 5 == 0 ? static_cast<std::int32_t>(random() % 100001)
                                                 : static_cast<std::int32_t>(random() % 200) - 5;
        const std::int64_t seed = static_cast<std::int64_t>(random());
        // Bound the work of a case (and the runs that can never complete) by a draw budget.
        const std::int64_t budget = 200000 / (std::max(k, 0) + 6);
        const std::int64_t maxSteps = std::max<std::int64_t>(1, static_cast<std::int64_t>(random() % 3 == 0 ? random() % 50 : budget));
        const unsigned threads = 1 + static_cast<unsigned>(random() % 3);
        SCOPED_TRACE(testing::Message() << "k " << k << " p " << p << " N " << n << " seed " << seed << " max "
                                        << maxSteps << " threads " << threads);
        const RunOutcome plain = PlainExperiment(n, k, p, seed, maxSteps);
        const RunOutcome engine = Engine(n, k, p, seed, maxSteps, threads, random() % 2 == 0);
        ASSERT_EQ(engine.delivered, plain.delivered);
        ASSERT_EQ(engine.rerequests, plain.rerequests);
        ASSERT_EQ(engine.steps, plain.steps);
        ASSERT_EQ(engine.errorFlag, plain.errorFlag);
        ASSERT_EQ(engine.generator, plain.generator);
        ASSERT_EQ(engine.trace, plain.trace);
    }
}

TEST(Engine, CompletesLongRunsExactly)
{
    const struct {
        std::int32_t n, k, p;
    } cases[] = {{2000, 50, 99}, {300000, 5, 99}, {100000, 50, 9999}, {50000, 0, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.k << " " << c.p);
        const RunOutcome plain = PlainExperiment(c.n, c.k, c.p, 1, INT64_MAX);
        EXPECT_EQ(Engine(c.n, c.k, c.p, 1, INT64_MAX, 2, true), plain);
        EXPECT_EQ(Engine(c.n, c.k, c.p, 1, INT64_MAX, 1, false), plain);
    }
}

TEST(Engine, StopAtRandomMomentsLeavesWholeBlocksInOrder)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20; ++i) {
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
