// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole run at the engine's speed, for a worker (a thread on the desktop, a Web Worker on the
// page): the crew judges the transmissions, the method takes them one by one, and the run keeps
// its counts and its last transmissions, so that the diagram can show how it ended.
#include "lab/core/Figures.h"
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include "sim/engine/MethodRun.h"

#include <atomic>
#include <chrono>
#include <functional>

namespace lab {

struct Snapshot {
    Tally tally;
    std::vector<Mark> recent; // oldest first
    sim::RunEnd end = sim::RunEnd::Stopped;

    bool Completed() const noexcept { return end == sim::RunEnd::Completed; }
};

// Runs the setup through until N blocks are delivered, the most transmissions are made or
// `stop` is set (looked at between the crew's chunks). `progress` gets the counts and history
// so far about every `every`. `threads` as the engine takes them: 0 for one per core.
using Progress = std::function<void(const Tally&, const History&)>;
struct FullRunOptions {
    std::chrono::milliseconds every = std::chrono::milliseconds(33);
    unsigned threads = 0;
};
Snapshot RunFull(const Setup& setup, const std::atomic<bool>* stop, const Progress& progress,
                 const FullRunOptions& options = {});

} // namespace lab
