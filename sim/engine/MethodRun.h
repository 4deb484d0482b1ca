// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole run of one of the three methods (method/Method.h): the one way in for the runner, the
// sweep, the lab's full run and its export. The engine's crew judges the transmissions of either
// rule from the run's seed; the method folds their verdicts a chunk at a time or, for a log,
// takes them one by one. A page, whose workers may not have the next chunk's verdicts yet, makes
// the same run in calls that each go as far as the verdicts there are.

#include "sim/base/Random.h"
#include "sim/engine/BlockJudge.h"
#include "sim/engine/ChunkPlan.h"
#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sim {

// What a run tells while it goes, all on the calling thread; each is optional.
struct RunWatch {
    // Every transmission, in order, with the run's counts after it. A run with a log takes its
    // verdicts one by one, a run without folds them.
    std::function<void(const Transmission&, const MethodCounts&)> log;
    // The counts so far, between the crew's chunks (some microseconds apart).
    std::function<void(const MethodCounts&)> progress;
    // Ends the run between chunks once set.
    const std::atomic<bool>* stop = nullptr;
};

// How the engine judges: neither changes a verdict. When the system refuses some of the threads,
// the run goes on with those it has.
struct Judging {
    unsigned threads = 0;             // 0: one per core
    JudgePath path = JudgePath::Best; // tests force each path
};

enum class RunEnd : std::uint8_t {
    Completed, // N blocks delivered
    Stopped,   // by RunWatch::stop
    StepLimit, // maxSent transmissions made
    TimeLimit, // its time would pass 2^63 - 1 with the next transmissions (TransmissionsThatFit)
    Stuck,     // no answer on its way and no timer running can ever move A again (go-back with W >= M)
};

struct MethodOutcome {
    MethodCounts counts;
    RunEnd end = RunEnd::Completed;
    RandomState generator; // the blocks' generator after the run's draws

    bool Completed() const noexcept { return end == RunEnd::Completed; }
};

MethodOutcome RunMethod(const MethodRunParameters& parameters, const RunWatch& watch = {}, Judging judging = {});

// The chunks of the blocks' verdicts of the run of `parameters`, from its seed.
ChunkPlan BlocksPlan(const MethodRunParameters& parameters, JudgePath path = JudgePath::Best);

// The run of RunMethod, with its blocks' verdicts from `verdicts` (made from BlocksPlan), which
// must outlive it; the answers' line, where it has verdicts of its own, is judged as `answers`
// says.
class MethodRun {
public:
    MethodRun(const MethodRunParameters& parameters, ChunkSource& verdicts, Judging answers = {});
    ~MethodRun();
    MethodRun(const MethodRun&) = delete;
    MethodRun& operator=(const MethodRun&) = delete;

    // Goes on until the run ends, and gives its outcome, or until `verdicts` has nothing now,
    // and gives nothing: a later call goes on from there.
    std::optional<MethodOutcome> Advance(const RunWatch& watch);

    class State;

private:
    std::unique_ptr<State> state_;
};

} // namespace sim
