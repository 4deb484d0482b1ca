// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole run at the engine's speed, for a worker (a thread on the desktop, a Web Worker on the
// page): the crew judges the transmissions, the method takes them one by one, and the run keeps
// its counts and its last transmissions, so that the diagram can show how it ended. A thread
// makes the run in one call; a page's worker, whose helpers' verdicts come by message, in calls
// that each go as far as the verdicts there are.
#include "lab/core/Figures.h"
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include "sim/engine/ChunkPlan.h"
#include "sim/engine/MethodRun.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace lab {

struct Snapshot {
    Tally tally;
    std::vector<Mark> recent; // oldest first
    sim::RunEnd end = sim::RunEnd::Stopped;

    bool Completed() const noexcept { return end == sim::RunEnd::Completed; }
};

// `progress` gets the counts and history so far about every `every`. `threads` as the engine
// takes them: 0 for one per core.
using Progress = std::function<void(const Tally&, const History&)>;
struct FullRunOptions {
    std::chrono::milliseconds every = std::chrono::milliseconds(33);
    unsigned threads = 0;
};

// The run of `setup` until N blocks are delivered, the most transmissions are made or `stop` is
// set (looked at between the chunks), with its blocks' verdicts from `verdicts` (made from
// sim::BlocksPlan(setup.run)), which must outlive it; the answers' line, where it has verdicts
// of its own, is judged on the options' threads.
class FullRun {
public:
    FullRun(const Setup& setup, sim::ChunkSource& verdicts, Progress progress, const FullRunOptions& options = {});
    FullRun(const FullRun&) = delete;
    FullRun& operator=(const FullRun&) = delete;

    // Goes on until the run ends, and gives how it ended, or until `verdicts` has nothing now,
    // and gives nothing: a later call goes on from there.
    std::optional<Snapshot> Advance(const std::atomic<bool>* stop);

private:
    using Clock = std::chrono::steady_clock;

    void Log(const sim::Transmission& transmission, const sim::MethodCounts& counts);

    Progress progress_;
    std::chrono::milliseconds every_;
    Clock::time_point due_;
    Marker marker_;
    History history_;
    Tallier tally_;
    sim::MethodRun run_;
};

// The whole run in one call, on the crew of the options' threads.
Snapshot RunFull(const Setup& setup, const std::atomic<bool>* stop, const Progress& progress,
                 const FullRunOptions& options = {});

} // namespace lab
