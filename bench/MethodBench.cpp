// SPDX-License-Identifier: GPL-3.0-or-later
// The three methods' whole runs through the engine, in characters put on the line per second
// (a discarded block is on the line too): beside BM_Engine, which runs the window's method.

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

// N for about 100 ms per run, scaled from a probe of 10^4 blocks.
std::int64_t BlocksForATenthOfASecond(sim::MethodRunParameters parameters)
{
    parameters.blocks = 10000;
    const auto start = std::chrono::steady_clock::now();
    Characters(parameters);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<std::int64_t>(std::clamp(1e4 * 0.1 / std::max(seconds, 1e-6), 1.0, 2147483647.0));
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

BENCHMARK(BM_MethodWait)->Apply(Parameters);
BENCHMARK(BM_MethodGoBack)->Apply(Parameters);
BENCHMARK(BM_MethodSelective)->Apply(Parameters);

} // namespace
