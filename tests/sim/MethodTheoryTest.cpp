// SPDX-License-Identifier: GPL-3.0-or-later
// The theory of the three methods with a round trip R: each method's throughput, transmissions
// and discards against the table of the model worked out by hand, and each method's optimum k
// against a search over every k, go-back's where its h jumps; the throughput a run measured, and
// the long-run throughput alone with the protocol's mechanics.

#include "sim/method/Theory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace {

using sim::Method;
using sim::Mode;

std::string Name(Method method)
{
    return std::string(sim::MethodName(method));
}

// k = 10 and q = 0.1: L = 16, P = 0.9^16.
TEST(MethodTheory, ThroughputTransmissionsAndDiscardsByHand)
{
    const double intact = std::pow(0.9, 16);
    struct Case {
        Method method;
        std::int64_t delay;
        std::int64_t lag;
        double throughput; // k·P / (time per try)
    };
    const Case cases[] = {
        {Method::Wait, 0, 0, 10 * intact / 16},
        {Method::Wait, 4, 1, 10 * intact / 20}, // every try waits for its answer
        {Method::Wait, 1000, 63, 10 * intact / 1016},
        {Method::GoBack, 0, 0, 10 * intact / 16},
        {Method::GoBack, 16, 1, 10 * intact / (16 * (2 - intact))}, // R = L: h = 1
        {Method::GoBack, 17, 2, 10 * intact / (16 * (3 - 2 * intact))},
        {Method::GoBack, 1000, 63, 10 * intact / (16 * (64 - 63 * intact))},
        {Method::Selective, 0, 0, 10 * intact / 16},
        {Method::Selective, 1000, 63, 10 * intact / 16}, // the line never waits
    };
    const double q = 0.1;
    for (const Case& c : cases) {
        const std::string what = Name(c.method) + " R=" + std::to_string(c.delay);
        EXPECT_NEAR(sim::MethodThroughput(c.method, 10, sim::IntactShare(q, 10), c.delay) / c.throughput, 1, 1e-12)
            << what;
        // Go-back's blocks dropped over a run of N, h of them after each failed try but fewer near
        // its end: (1 - P)/P·(hN - h(h + 1)/2).
        const auto dropped = [&c](double n, double intact) {
            const double h = static_cast<double>(c.lag);
            return c.method == Method::GoBack ? (h * n - h * (h + 1) / 2) * (1 - intact) / intact : 0;
        };
        // Experiment mode with p = 9: q is near 9 of 10 values, P near 0.1^16.
        const double p9 = std::pow(1 - sim::CorruptionShare(Mode::Experiment, 9).Value(), 16);
        EXPECT_NEAR(sim::ExpectedTransmissions(c.method, Mode::Experiment, 10, 9, 300, c.delay) /
                        (300 / p9 + dropped(300, p9)),
                    1, 1e-12)
            << what;
        // Experiment mode with p = 99 is q near 0.09; the figures of 500 blocks.
        const double p99 = std::pow(1 - sim::CorruptionShare(Mode::Experiment, 99).Value(), 16);
        const sim::TheoryFigures figures = sim::Theory(Mode::Experiment, 10, 99, 500, c.method, c.delay);
        EXPECT_EQ(figures.lag, c.lag) << what;
        EXPECT_EQ(figures.length, 16) << what;
        EXPECT_NEAR(figures.rerequests / (500 * (1 - p99) / p99), 1, 1e-12) << what; // the same for every method
        EXPECT_NEAR(figures.sent / (500 / p99 + dropped(500, p99)), 1, 1e-12) << what;
        EXPECT_NEAR(figures.discarded, dropped(500, p99), 1e-9 * dropped(500, p99)) << what;
        // Wait's tries take L + R each; go-back's run ends N - 1 + (1 + h)X slots on, and R later.
        if (c.method == Method::Wait) {
            EXPECT_NEAR(*figures.time / (500 / p99 * (16.0 + static_cast<double>(c.delay))), 1, 1e-12) << what;
        } else if (c.method == Method::GoBack) {
            const double slots = 500 + static_cast<double>(1 + c.lag) * 500 * (1 - p99) / p99;
            EXPECT_NEAR(*figures.time / (16 * slots + static_cast<double>(c.delay)), 1, 1e-12) << what;
        } else {
            EXPECT_FALSE(figures.time) << what;
        }
        EXPECT_EQ(figures.kOpt,
                  sim::OptimalDataLength(c.method, sim::CorruptionShare(Mode::Experiment, 99).Value(), c.delay))
            << what;
    }
}

// With R = 0 every method is the window's run, and its theory the window's, to the last bit.
TEST(MethodTheory, AtNoDelayEveryMethodIsTheWindows)
{
    for (const double q : {0.5, 0.09, 0.009, 9.0 / 100000, 8.0 / 32768, 0.0, 1.0}) {
        for (const Method method : sim::kMethods) {
            EXPECT_EQ(sim::OptimalDataLength(method, q, 0), sim::OptimalDataLength(q)) << Name(method) << ' ' << q;
            for (const std::int32_t k : {-6, 0, 1, 5, 77, 1000000}) {
                const double intact = sim::IntactShare(q, k);
                EXPECT_EQ(sim::MethodThroughput(method, k, intact, 0), sim::TheoreticalThroughput(k, intact))
                    << Name(method) << ' ' << q << ' ' << k;
            }
        }
    }
}

// The optimum of each method for a q and an R, worked out by hand from the table's formulas
// (wait: the root of k² + (6 + R)k - (6 + R)/rate; selective: R does not matter; go-back: often
// the smallest L with its h, L = R/h, since h steps down right there), and checked against every
// k up to 20000.
TEST(MethodTheory, OptimalDataLengthOfEachMethod)
{
    struct Case {
        double q;
        std::int64_t delay;
        std::int32_t wait, goback, selective;
    };
    const Case cases[] = {
        {0.09, 20, 8, 5, 6},         // go-back: L = 11 and h = 2 (R/L = 1.8) beat L = 12 and h = 2
        {0.09, 200, 10, 6, 6},       // h = 17 either side of the optimum
        {0.009, 50, 56, 19, 23},     // go-back at L = 25 = R/2, h = 2; L = 26 would make h = 2 too but worse P
        {0.009, 200, 80, 34, 23},    // go-back at L = 40 = R/5; L = 41 has h = 5 too, L = 39 has h = 6
        {0.009, 2000, 105, 34, 23},  // L = 40 = R/50
        {0.0009, 200, 386, 94, 79},  // L = 100 = R/2
        {0.0009, 2000, 795, 94, 79}, // L = 100 = R/20
    };
    for (const Case& c : cases) {
        const std::int32_t expected[] = {c.wait, c.goback, c.selective};
        for (const Method method : sim::kMethods) {
            const std::string what = Name(method) + " q=" + std::to_string(c.q) + " R=" + std::to_string(c.delay);
            const auto throughput = [&](std::int32_t k) {
                return sim::MethodThroughput(method, k, sim::IntactShare(c.q, k), c.delay);
            };
            std::int32_t best = 1;
            for (std::int32_t k = 2; k <= 20000; ++k) {
                if (throughput(k) > throughput(best))
                    best = k;
            }
            EXPECT_EQ(best, expected[static_cast<int>(method)]) << what;
            EXPECT_EQ(sim::OptimalDataLength(method, c.q, c.delay), best) << what;
        }
        // Go-back's best block often fills R in whole slots, L = R/h, the first k after h steps down.
        if (c.delay % (c.goback + 6) == 0) {
            EXPECT_GT(sim::LineTiming::For(c.goback - 1, c.delay).lag, sim::LineTiming::For(c.goback, c.delay).lag);
        }
    }
}

// Go-back's throughput jumps down where h steps up, so a search for a smooth maximum misses its
// optimum; the scan must find the best of every k, also where R is so long that h changes at
// every k and where the optimum lies far beyond selective's.
TEST(MethodTheory, GoBackOptimumIsTheBestOfEveryK)
{
    for (const double q : {0.009, 0.0009, 9.0 / 100000}) {
        for (const std::int64_t delay : {50, 200, 500, 2000, 50000, 1000000}) {
            const std::int32_t best = *sim::OptimalDataLength(Method::GoBack, q, delay);
            const auto throughput = [&](std::int32_t k) {
                return sim::MethodThroughput(Method::GoBack, k, sim::IntactShare(q, k), delay);
            };
            // No k beats it, near it or far beyond the selective optimum, the scan's bound.
            for (std::int32_t k = 1; k <= 4 * best + 2000; ++k)
                ASSERT_LE(throughput(k), throughput(best)) << q << ' ' << delay << ' ' << k;
        }
    }
}

TEST(MethodTheory, OptimumWithoutErrorsOrWithoutDeliveries)
{
    for (const Method method : sim::kMethods) {
        EXPECT_EQ(sim::OptimalDataLength(method, 0.0, 500), 1000000) << Name(method); // grows without end
        EXPECT_EQ(sim::OptimalDataLength(method, 1.0, 500), std::nullopt) << Name(method);
    }
}

} // namespace

namespace {

// A run of N = 1000 blocks in experiment mode, with the mechanics that `set` gives it.
template <typename Set>
sim::MethodRunParameters RunWith(Method method, std::int32_t k, std::int32_t p, std::int64_t delay, Set set)
{
    sim::MethodRunParameters run;
    run.method = method;
    run.blocks = 1000;
    run.k = k;
    run.p = p;
    run.delay = delay;
    set(run.mechanics);
    return run;
}

const auto kIdeal = [](sim::Mechanics&) {};

// On the ideal line at R = 0 the window's figure to the last digit; elsewhere the blocks
// delivered rightly over the time, whatever the other counts.
TEST(MethodTheory, MeasuredThroughputCountsTheBlocksDeliveredRightly)
{
    struct Case {
        sim::MethodRunParameters run;
        sim::CountsMeasured counts;
        double throughput;
    };
    const auto lossy = [](sim::Mechanics& m) {
        m.modulo = 1;
        m.timer = 0;
        m.lose = {3};
    };
    const Case cases[] = {
        {RunWith(Method::Wait, 10, 99, 0, kIdeal), {100, 30, 0, 2080}, sim::Throughput(10, 100, 30)},
        {RunWith(Method::Selective, 10, 99, 0, kIdeal), {100, 30, 0, 2080}, sim::Throughput(10, 100, 30)},
        {RunWith(Method::GoBack, 10, 99, 60, kIdeal), {100, 30, 0, 5000}, 10.0 * 100 / 5000},
        {RunWith(Method::Wait, 10, 99, 0, lossy), {100, 30, 20, 4000}, 10.0 * 80 / 4000},
        {RunWith(Method::Wait, 20, 999, 60, lossy), {50, 2, 5, 3000}, 20.0 * 45 / 3000},
        {RunWith(Method::GoBack, -3, 999, 60, kIdeal), {50, 2, 0, 3000}, 0}, // no data in a block
    };
    for (const Case& c : cases)
        EXPECT_EQ(sim::MeasuredThroughput(c.run, c.counts), c.throughput) << Name(c.run.method) << " R " << c.run.delay;
    EXPECT_TRUE(std::isnan(sim::MeasuredThroughput(RunWith(Method::Wait, 10, 99, 0, lossy), {})));
}

// The long-run throughput alone is Theory's, exact where Theory's is and the approximation
// where Theory has only that.
TEST(MethodTheory, LongRunThroughputIsTheorysOwn)
{
    struct Case {
        const char* what;
        sim::MethodRunParameters run;
        bool approximate;
    };
    const Case cases[] = {
        {"ideal goback", RunWith(Method::GoBack, 20, 999, 60, kIdeal), false},
        {"goback window of h + 1", RunWith(Method::GoBack, 20, 999, 60, [](sim::Mechanics& m) { m.window = 4; }),
         false},
        {"goback window below h + 1", RunWith(Method::GoBack, 20, 999, 60, [](sim::Mechanics& m) { m.window = 3; }),
         true},
        {"wait, lost answers",
         RunWith(Method::Wait, 20, 999, 60,
                 [](sim::Mechanics& m) {
                     m.modulo = 2;
                     m.answerP = 999;
                     m.timer = 100;
                 }),
         false},
        {"selective, lost answers",
         RunWith(Method::Selective, 20, 999, 60,
                 [](sim::Mechanics& m) {
                     m.answerP = 999;
                     m.timer = 100;
                 }),
         false},
        {"selective window", RunWith(Method::Selective, 20, 999, 200, [](sim::Mechanics& m) { m.window = 2; }), true},
        {"a timer shorter than the round trip",
         RunWith(Method::GoBack, 20, 999, 200, [](sim::Mechanics& m) { m.timer = 50; }), true},
    };
    for (const Case& c : cases) {
        const sim::TheoryFigures theory = sim::Theory(c.run);
        const auto longRun = sim::LongRunThroughput(c.run);
        ASSERT_EQ(std::holds_alternative<sim::ApproximateThroughput>(longRun), c.approximate) << c.what;
        if (c.approximate) {
            ASSERT_TRUE(theory.approximate) << c.what;
            EXPECT_EQ(std::get<sim::ApproximateThroughput>(longRun), *theory.approximate) << c.what;
            EXPECT_TRUE(std::isnan(theory.throughput)) << c.what;
        } else {
            EXPECT_EQ(std::get<double>(longRun), theory.throughput) << c.what;
            EXPECT_FALSE(theory.approximate) << c.what;
        }
    }
    EXPECT_EQ(std::get<double>(sim::LongRunThroughput(RunWith(Method::GoBack, 20, 999, 60, kIdeal))),
              sim::MethodThroughput(Method::GoBack, 20, sim::Theory(Mode::Experiment, 20, 999, 1).intact, 60));
}

} // namespace
