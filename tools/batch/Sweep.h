#pragma once
// rosoj-batch's sweep: a series of runs over lists of block lengths k and error parameters p,
// each (k, p) measured over several seeds and set beside the theory of stop-and-wait with
// waiting for the mode's own corruption rule.
//
// The theory: one drawn character is corrupted with probability q, a block of n = k + 6 drawn
// characters arrives intact with P = (1 - q)^n, so delivering N blocks takes a geometric number
// of tries per block: N(1/P - 1) re-requests on average, with standard deviation sqrt(N(1 - P))/P.

#include "sim/method/Exchange.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

inline constexpr std::size_t kMaxCombinations = 10000;

// The values of a list option: items "a" or "from:to[:step]" (step 1 by default) separated by
// commas, each value read by `read`. Throws std::invalid_argument naming the fault: an empty
// item, a reversed range, a step that is not positive, more than kMaxCombinations values.
std::vector<std::int32_t> ParseList(std::string_view text, std::int32_t (*read)(std::string_view));

// Of `values` equally likely draws, `hits` corrupt their character.
struct HitShare {
    std::int64_t hits = 0;
    std::int64_t values = 1;

    double Value() const noexcept { return static_cast<double>(hits) / static_cast<double>(values); }
};

// q as the mode's step applies it: experiment mode over the remainders 0 to |p + 1| - 1 (the
// value 0 alone when p + 1 is 0), demonstration mode over the 32768 Rand15 values.
HitShare CorruptionShare(sim::Mode mode, std::int32_t p);

// P, the probability that a block of data length k arrives intact.
double IntactShare(double q, std::int32_t k);

// The share of transmitted characters that are delivered data, for `delivered` blocks that took
// `rerequests` repeats; a block of k <= 0 carries no data and is 6 characters long.
double Throughput(std::int32_t k, double delivered, double rerequests);
double TheoreticalThroughput(std::int32_t k, double intact);

// The k from 1 to the window's largest that maximises the theoretical throughput, the smallest
// one on a tie; none when q = 1 and nothing is ever delivered.
std::optional<std::int32_t> OptimalDataLength(double q);

// The exchange steps that delivering `blocks` blocks takes on average: blocks / P, infinite when
// P is 0 or too small for a double.
double ExpectedSteps(sim::Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

// Beyond this many expected steps a run takes hours to days, and longer still just above it, so
// it is made only when a step limit bounds it.
inline constexpr double kMostExpectedSteps = 1e11;

// Why a run with no step limit is not made: none when it ends in reasonable time. The reason
// says that no block can ever be delivered (sim::NeverDelivers), or what the run would take,
// in steps and in rough time.
std::optional<std::string> WhyNotRun(sim::Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

struct SweepPlan {
    sim::Mode mode = sim::Mode::Experiment;
    std::vector<std::int32_t> ks;
    std::vector<std::int32_t> ps;
    std::int32_t blocks = 1;              // N of every run
    std::int32_t runs = 1;                // R
    std::int64_t seed = 0;                // run r is seeded seed + r
    std::optional<std::int64_t> maxSteps; // a bound on every run; none: until N are delivered
    unsigned jobs = 1;                    // threads that share the runs, at most one per core
};

struct Measurement {
    double delivered = 0; // means over the runs
    double rerequests = 0;
    double throughput = 0;      // of the summed counts; NaN when no step was made
    double throughputError = 0; // the standard error of the runs' throughputs
    std::optional<double> z;    // none when a run stopped short of N blocks
};

struct SweepRow {
    sim::Mode mode = sim::Mode::Experiment;
    std::int32_t k = 0;
    std::int32_t p = 0;
    double q = 0;
    std::int32_t blocks = 0;
    std::int32_t runs = 0;
    std::int64_t seed = 0;
    std::optional<Measurement> measured; // none: not run, since WhyNotRun gave a reason
    double rerequestsTheory = 0;         // infinite when P = 0
    double rerequestsSd = 0;
    double throughputTheory = 0;
    std::optional<std::int32_t> kOpt;
};

// Called on the sweep's own thread now and then, and once at the end.
using SweepProgress = std::function<void(std::int64_t runsDone, std::int64_t runsInAll)>;
// Called on the sweep's own thread with each row as soon as it and every row before it are done.
using SweepRowDone = std::function<void(const SweepRow& row)>;

// The rows of the plan with their theory, in the order RunSweep gives them, none of them run.
std::vector<SweepRow> PlannedRows(const SweepPlan& plan);

// One row per (k, p), k's list outer, in the lists' order; the same for any number of jobs. What
// it keeps while it runs does not grow with the number of runs. An exception from `rowDone`, or
// from a run, ends the sweep and comes out of RunSweep once every thread has stopped.
std::vector<SweepRow> RunSweep(
    const SweepPlan& plan, const SweepProgress& progress, const SweepRowDone& rowDone = [](const SweepRow&) {});

} // namespace batch
