#pragma once
// rosoj-batch's run: one whole run on the simulation core without windows, from a chosen seed,
// reported as one line of counts and, on request, the trace that the station grids would show.

#include "sim/engine/Engine.h"
#include "sim/method/Exchange.h"
#include "sim/method/RunRecord.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

namespace batch {

struct RunOptions {
    sim::Mode mode = sim::Mode::Demonstration;
    std::int32_t k = 0;
    std::int32_t blocks = 0; // N
    std::int32_t p = 0;
    std::int64_t seed = 0;                // the clock reading the generator is seeded with
    std::optional<std::int64_t> maxSteps; // none: run until N blocks are delivered
    bool trace = false;
};

// A run that the runner refuses to start.
class RefusedRun : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main window's reading of a parameter's text (UTF-8), hexadecimal forms included; throws
// sim::Exception with the window's message.
std::int32_t ReadParameter(std::string_view text);
// The same for k, which the window also refuses above 1000000.
std::int32_t ReadDataLength(std::string_view text);

// Seeds the calling thread's generator with `seed` and continues `record` (N, k and p set) in
// `mode` until N blocks are delivered or `maxSteps` steps were made: in experiment mode on the
// engine with `engineThreads` threads (0: one per core), in demonstration mode step by step.
// Either way the exchanges go to `trace`: each one of the step, the engine's last ones. The
// engine goes on with fewer threads when the system refuses some, and a stop request on
// `record` ends the run within a step or a chunk.
void MakeRun(sim::RunRecord& record, sim::Mode mode, std::int64_t seed, std::int64_t maxSteps, unsigned engineThreads,
             sim::TraceSink& trace);

// Seeds the calling thread's generator, runs and writes the report to `out`. Throws RefusedRun,
// before anything is drawn, for a run with no step limit that could never end or would take
// far too long (sim::WhyNotRun).
void Run(const RunOptions& options, std::ostream& out);

} // namespace batch
