// SPDX-License-Identifier: GPL-3.0-or-later
// The three methods' whole runs through the engine, in characters put on the line per second
// (a discarded block is on the line too): beside BM_Engine, which runs the window's method; and
// runs with the protocol's mechanics, whose stations take one transmission at a time.

#include "sim/channel/Framing.h"
#include "sim/engine/MethodRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

std::int64_t Characters(const sim::MethodRunParameters& parameters)
{
    const sim::MethodOutcome outcome = sim::RunMethod(parameters);
    benchmark::DoNotOptimize(outcome);
    return outcome.counts.sent * sim::DrawCount(parameters.k);
}

// N for about 100 ms per run, scaled from a probe that itself takes some milliseconds: a run's
// fixed costs (the crew's start, its last answers' round trip) would swamp a shorter one, and a
// method that sends few transmissions a block (selective) would be measured by them alone.
std::int64_t BlocksForATenthOfASecond(sim::MethodRunParameters parameters)
{
    constexpr double kProbeSeconds = 0.01;
    parameters.blocks = 1000;
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        Characters(parameters);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds >= kProbeSeconds || parameters.blocks >= 2147483647 / 10)
            return static_cast<std::int64_t>(std::clamp(static_cast<double>(parameters.blocks) * 0.1 / seconds, 1.0,
                                                        2147483647.0));
        parameters.blocks *= 10;
    }
}

void RunMethod(benchmark::State& state, sim::Method method)
{
    sim::MethodRunParameters parameters;
    parameters.method = method;
    parameters.seed = 1; // every run draws the same characters
    parameters.k = static_cast<std::int32_t>(state.range(0));
    parameters.p = static_cast<std::int32_t>(state.range(1));
    parameters.delay = state.range(2);
    parameters.blocks = BlocksForATenthOfASecond(parameters);
    std::int64_t characters = 0;
    for (auto _ : state)
        characters += Characters(parameters);
    state.SetItemsProcessed(characters);
    state.counters["N"] = static_cast<double>(parameters.blocks);
}

void BM_MethodWait(benchmark::State& state)
{
    RunMethod(state, sim::Method::Wait);
}

void BM_MethodGoBack(benchmark::State& state)
{
    RunMethod(state, sim::Method::GoBack);
}

void BM_MethodSelective(benchmark::State& state)
{
    RunMethod(state, sim::Method::Selective);
}

void Parameters(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"k", "p", "R"});
    for (const auto& [k, p, delay] : {std::tuple{50, 99, 500}, std::tuple{50, 9999, 500}, std::tuple{50, 9999, 50000},
                                      std::tuple{5, 99, 500}, std::tuple{50, 99, 0}})
        benchmark->Args({k, p, delay});
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

// The protocol's mechanics, one transmission at a time: lost answers at pa = 999 and a timer of 2R,
// with a window of 4 among 8 numbers (W = 0 below) or with both unlimited.
void RunMechanics(benchmark::State& state, sim::Method method)
{
    sim::MethodRunParameters parameters;
    parameters.method = method;
    parameters.k = static_cast<std::int32_t>(state.range(0));
    parameters.p = static_cast<std::int32_t>(state.range(1));
    parameters.delay = state.range(2);
    parameters.seed = 1;
    parameters.mechanics.answerP = 999;
    parameters.mechanics.timer = 2 * parameters.delay;
    if (state.range(3) != 0) {
        parameters.mechanics.window = state.range(3);
        parameters.mechanics.modulo = 2 * state.range(3);
    }
    parameters.blocks = BlocksForATenthOfASecond(parameters);
    std::int64_t characters = 0;
    for (auto _ : state)
        characters += Characters(parameters);
    state.SetItemsProcessed(characters);
    state.counters["N"] = static_cast<double>(parameters.blocks);
}

void BM_MethodMechanicsGoBack(benchmark::State& state)
{
    RunMechanics(state, sim::Method::GoBack);
}

void BM_MethodMechanicsSelective(benchmark::State& state)
{
    RunMechanics(state, sim::Method::Selective);
}

void MechanicsParameters(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"k", "p", "R", "W"});
    for (const auto& [k, p, delay] : {std::tuple{50, 99, 500}, std::tuple{50, 9999, 500}, std::tuple{5, 99, 500}})
        for (const int window : {4, 0})
            benchmark->Args({k, p, delay, window});
    benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MethodWait)->Apply(Parameters);
BENCHMARK(BM_MethodGoBack)->Apply(Parameters);
BENCHMARK(BM_MethodSelective)->Apply(Parameters);
BENCHMARK(BM_MethodMechanicsGoBack)->Apply(MechanicsParameters);
BENCHMARK(BM_MethodMechanicsSelective)->Apply(MechanicsParameters);

} // namespace
