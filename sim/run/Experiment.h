// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The experiment, run on the worker thread: exchange blocks back to back until N are delivered
// or a stop is requested. The engine (Engine.h) makes the exchanges and looks at the request
// once per chunk of blocks, between blocks, so a block once begun is always finished and
// counted, and a stop is honoured within microseconds. Display changes go through the buffer.

#include "sim/engine/Engine.h"
#include "sim/method/RunRecord.h"
#include "sim/run/DisplayBuffer.h"

#include <cstdint>
#include <functional>

namespace sim {

struct ExperimentRun {
    std::uint64_t id = 0;          // the run's identity in the display buffer
    std::int64_t progressBase = 0; // where the progress bar stood when the run began
    std::function<void()> notify;  // tells the UI thread that the buffer has news
};

// Seeds the calling thread's generator, sets the bar's maximum to N (0 for a negative N) and
// runs the exchanges. On a stop request it clears the request and returns Stopped at once; on
// completion it hands the final display state over first.
EngineEnd RunExperiment(RunRecord& record, DisplayBuffer& buffer, const ExperimentRun& run);

} // namespace sim
