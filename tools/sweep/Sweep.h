// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rosoj-batch's sweep: a series of runs over lists of methods, round trips R, the protocol's
// settings W, M, pa and T, block lengths k and error parameters p, each (method, R, W, M, pa, T,
// k, p) measured over several seeds and set beside the theory (sim/method/Theory.h).

#include "sim/method/Exchange.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"
#include "sim/method/Theory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sweep {

// The most values a list may hold, and the most rows a sweep may combine.
inline constexpr std::size_t kMaxCombinations = 10000;

struct SweepPlan {
    sim::Mode mode = sim::Mode::Experiment;
    std::vector<std::int32_t> ks;
    std::vector<std::int32_t> ps;
    std::vector<sim::Method> methods = {sim::Method::Wait};
    std::vector<std::int64_t> delays = {0};
    // Each setting's values, none for its default (Mechanics.h).
    std::vector<std::optional<std::int64_t>> windows = {std::nullopt};
    std::vector<std::optional<std::int64_t>> modulos = {std::nullopt};
    std::vector<std::optional<std::int32_t>> answerPs = {std::nullopt};
    std::vector<std::optional<std::int64_t>> timers = {std::nullopt};
    // --method or --delay was given: the runs are timed, and the rows show the method, R and the
    // time. Without them a sweep is the window's method alone and its rows read as they always have.
    bool timed = false;
    // --window, --modulo, --answer-p or --timeout was given: the rows also show the four settings
    // and what the mechanics did. A sweep with them is timed too.
    bool mechanics = false;
    std::int32_t blocks = 1;              // N of every run
    std::int32_t runs = 1;                // R
    std::int64_t seed = 0;                // the base of every run's seed: RunSeed
    bool commonSeeds = false;             // every row's runs seeded alike, seed + r
    std::optional<std::int64_t> maxSteps; // a bound on every run; none: until N are delivered
    unsigned jobs = 1;                    // threads that share the runs, at most one per core
};

struct Measurement {
    double delivered = 0; // means over the runs
    double rerequests = 0;
    double sent = 0;
    double discarded = 0;
    double time = 0; // in character times
    double misdelivered = 0;
    double lost = 0;
    double timeouts = 0;
    double throughput = 0;      // sim::MeasuredThroughput of the means; NaN when no step was made
    double throughputError = 0; // the standard error of the runs' throughputs
    std::optional<double> z;    // none when a run stopped short of N blocks
};

struct SweepRow {
    sim::Mode mode = sim::Mode::Experiment;
    sim::Method method = sim::Method::Wait;
    std::int64_t delay = 0;
    sim::Mechanics mechanics; // its settings W, M, pa and T; a sweep chooses no faults
    std::int32_t k = 0;
    std::int32_t p = 0;
    std::int32_t blocks = 0;
    std::int32_t runs = 0;
    std::int64_t seed = 0; // the plan's base seed, whatever seeds the row's runs had
    sim::TheoryFigures theory;
    // None: not run, since its settings do not go together (sim::SettingsFaultOf) or
    // sim::WhyNotRun gave a reason.
    std::optional<Measurement> measured;

    // The parameters of the row's run seeded with `runSeed`, bounded by `maxSteps` when given.
    sim::MethodRunParameters Parameters(std::int64_t runSeed = 0,
                                        std::optional<std::int64_t> maxSteps = std::nullopt) const;
};

// Called on the sweep's own thread now and then, and once at the end.
using SweepProgress = std::function<void(std::int64_t runsDone, std::int64_t runsInAll)>;
// Called on the sweep's own thread with each row as soon as it and every row before it are done.
using SweepRowDone = std::function<void(const SweepRow& row)>;

// The lists that do not go together: more than kMaxCombinations rows, or a k below 0 where a
// method or R needs k >= 0 (sim::WhyNotDataLength). Throws std::invalid_argument naming the
// options. Settings that do not go together only leave their rows not run.
void CheckPlan(const SweepPlan& plan);

// The rows of the plan with their theory, in the order RunSweep gives them, none of them run.
std::vector<SweepRow> PlannedRows(const SweepPlan& plan);

// Whether RunSweep runs a planned row: none whose settings do not go together; of the others,
// every row with a step limit, otherwise those that sim::WhyNotRun lets run.
bool IsRun(const SweepPlan& plan, const SweepRow& row);
// A line for each planned row that is not run, saying why and how to run it.
std::vector<std::string> RowsNotRun(const SweepPlan& plan, const std::vector<SweepRow>& planned);

// One row per (method, R, W, M, pa, T, k, p) in the lists' order, the method's list outermost,
// then R's, W's, M's, pa's and T's, then k's, p's innermost; the same for any number of jobs. What
// it keeps while it runs does not grow with the number of runs. An exception from `rowDone`, or
// from a run, ends the sweep and comes out of RunSweep once every thread has stopped.
std::vector<SweepRow> RunSweep(
    const SweepPlan& plan, const SweepProgress& progress, const SweepRowDone& rowDone = [](const SweepRow&) {});

// The clock reading that seeds run `run` (from 0) of the plan's row `row` (from 0, in RunSweep's
// order, rows that are not run counted too). With common seeds it is seed + run for every row;
// otherwise each row has seeds of its own, the high 32 bits of
// SplitMix64(SplitMix64(SplitMix64(seed) ^ row) ^ run), from 0 to 2^32 - 1.
std::int64_t RunSeed(const SweepPlan& plan, std::uint64_t row, std::uint64_t run) noexcept;

} // namespace sweep
