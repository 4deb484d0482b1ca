// SPDX-License-Identifier: GPL-3.0-or-later
// How many characters per second an experiment gets through, against the bare one-thread draw
// loop of its definition. BM_Experiment is the window's whole path (engine, trace state and the
// hand-over of display changes to a draining UI); BM_Engine is the engine alone on every core,
// BM_EngineOneThread on one, BM_EngineDemo the engine on every core with the demonstration's
// rule, as a runner runs it (against BM_BareDrawsDemo); the Contended families run them beside
// one busy thread, as on a laptop with a browser open. Characters count as drawn when the plain loop would draw them,
// StepNo x (k + 6), whether or not the engine needed to compute them.

#include "BareDraws.h"
#include "sim/base/Random.h"
#include "sim/engine/Engine.h"
#include "sim/method/Exchange.h"
#include "sim/method/RunRecord.h"
#include "sim/method/Trace.h"
#include "sim/run/DisplayBuffer.h"
#include "sim/run/Experiment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace {

std::int32_t K(const benchmark::State& state)
{
    return static_cast<std::int32_t>(state.range(0));
}

std::int32_t P(const benchmark::State& state)
{
    return static_cast<std::int32_t>(state.range(1));
}

template <sim::Mode M>
void BareDraws(benchmark::State& state)
{
    const std::int32_t p = P(state);
    const std::int64_t blockLength = sim::DrawCount(K(state));
    sim::Generator generator;
    generator.Seed(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::BareBlockCorrupted<M>(generator, p, blockLength));
    state.SetItemsProcessed(state.iterations() * blockLength);
}

void BM_BareDraws(benchmark::State& state)
{
    BareDraws<sim::Mode::Experiment>(state);
}

void BM_BareDrawsDemo(benchmark::State& state)
{
    BareDraws<sim::Mode::Demonstration>(state);
}

// The UI's side of an experiment: on each notification it takes the buffer's changes and
// declares itself ready again about 16 ms later, as the window's display timer does.
class DisplayDrain {
public:
    explicit DisplayDrain(sim::DisplayBuffer& buffer) : buffer_(buffer), thread_([this] { Loop(); }) {}

    ~DisplayDrain()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

    DisplayDrain(const DisplayDrain&) = delete;
    DisplayDrain& operator=(const DisplayDrain&) = delete;

    void Notify()
    {
        {
            std::lock_guard lock(mutex_);
            notified_ = true;
        }
        changed_.notify_one();
    }

private:
    void Loop()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [this] { return notified_ || done_; });
            if (done_)
                return;
            notified_ = false;
            benchmark::DoNotOptimize(buffer_.Take());
            // The end of the run cuts the pause short, so that it is not timed.
            if (changed_.wait_for(lock, std::chrono::milliseconds(16), [this] { return done_; }))
                return;
            buffer_.Reopen();
        }
    }

    sim::DisplayBuffer& buffer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool notified_ = false;
    bool done_ = false;
    std::thread thread_; // last: it starts running in the constructor
};

std::int64_t FixedClock()
{
    return 1; // every run draws the same characters
}

struct ExperimentResult {
    std::int64_t draws = 0; // characters drawn: StepNo x (k + 6)
    std::chrono::steady_clock::duration time{};
};

// Times one whole experiment on a fresh record; `run` makes the exchanges.
template <class Run>
ExperimentResult Timed(std::int32_t k, std::int32_t p, std::int32_t blocks, Run run)
{
    const auto start = std::chrono::steady_clock::now();
    sim::RunRecord record;
    record.N = blocks;
    record.k = k;
    record.p = p;
    run(record);
    return {record.StepNo * sim::DrawCount(k), std::chrono::steady_clock::now() - start};
}

// As the window runs it: the display buffer and a UI that drains it, from start to completion.
ExperimentResult RunOnce(std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    return Timed(k, p, blocks, [](sim::RunRecord& record) {
        sim::DisplayBuffer buffer;
        DisplayDrain drain(buffer);
        const sim::ExperimentRun run{1, 0, [&drain] { drain.Notify(); }};
        benchmark::DoNotOptimize(sim::RunExperiment(record, buffer, run));
    });
}

template <unsigned Threads, sim::Mode M = sim::Mode::Experiment>
ExperimentResult EngineOnce(std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    return Timed(k, p, blocks, [](sim::RunRecord& record) {
        sim::ThreadGenerator().Seed(FixedClock());
        sim::NoTrace display;
        sim::EngineOptions options;
        options.mode = M;
        options.threads = Threads;
        benchmark::DoNotOptimize(sim::RunEngine(record, display, options));
    });
}

using Runner = ExperimentResult (*)(std::int32_t k, std::int32_t p, std::int32_t blocks);

// N for about 100 ms per run: a probe run of about 4e6 drawn characters (a block arrives intact
// with probability (1 - 9 / (p + 1))^(k + 6), and every attempt draws k + 6), scaled by its time.
std::int32_t BlocksForATenthOfASecond(Runner runner, std::int32_t k, std::int32_t p)
{
    const double length = static_cast<double>(sim::DrawCount(k));
    const double intact = std::pow(1.0 - 9.0 / (p + 1.0), length);
    const double probe = std::max(1.0, 4e6 * intact / length);
    const auto probeTime = runner(k, p, static_cast<std::int32_t>(probe)).time;
    const double seconds = std::chrono::duration<double>(probeTime).count();
    return static_cast<std::int32_t>(std::clamp(probe * 0.1 / std::max(seconds, 1e-6), 1.0, 2147483647.0));
}

void RunWhole(benchmark::State& state, Runner runner)
{
    sim::SetClock(&FixedClock);
    const std::int32_t blocks = BlocksForATenthOfASecond(runner, K(state), P(state));
    std::int64_t draws = 0;
    for (auto _ : state)
        draws += runner(K(state), P(state), blocks).draws;
    state.SetItemsProcessed(draws);
    state.counters["N"] = blocks;
    sim::SetClock(nullptr);
}

// A thread that keeps one core busy from its construction to its destruction.
class BusyThread {
public:
    BusyThread()
        : thread_([this] {
              while (!done_.load(std::memory_order_relaxed)) {}
          })
    {
    }
    ~BusyThread()
    {
        done_ = true;
        thread_.join();
    }
    BusyThread(const BusyThread&) = delete;
    BusyThread& operator=(const BusyThread&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void BM_Experiment(benchmark::State& state)
{
    RunWhole(state, &RunOnce);
}

void BM_Engine(benchmark::State& state)
{
    RunWhole(state, &EngineOnce<0>);
}

void BM_EngineDemo(benchmark::State& state)
{
    RunWhole(state, &EngineOnce<0, sim::Mode::Demonstration>);
}

void BM_EngineOneThread(benchmark::State& state)
{
    RunWhole(state, &EngineOnce<1>);
}

void BM_EngineContended(benchmark::State& state)
{
    const BusyThread busy;
    RunWhole(state, &EngineOnce<0>);
}

void BM_EngineOneThreadContended(benchmark::State& state)
{
    const BusyThread busy;
    RunWhole(state, &EngineOnce<1>);
}

void Parameters(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"k", "p"});
    for (const auto& [k, p] : {std::pair{5, 99}, std::pair{50, 99}, std::pair{50, 9999}, std::pair{50, 99999},
                               std::pair{100, 99}, std::pair{200, 99}})
        benchmark->Args({k, p});
    benchmark->UseRealTime();
}

BENCHMARK(BM_BareDraws)->Apply(Parameters);
BENCHMARK(BM_BareDrawsDemo)->Apply(Parameters);
BENCHMARK(BM_Experiment)->Apply(Parameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine)->Apply(Parameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDemo)->Apply(Parameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOneThread)->Apply(Parameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineContended)->Apply(Parameters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineOneThreadContended)->Apply(Parameters)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
