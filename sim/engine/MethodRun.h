// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole run of one of the three methods (method/Method.h) from the calling thread's generator:
// the runner's and the sweep's way in. The engine's crew judges the transmissions of either rule;
// the method folds their verdicts a chunk at a time or, for a log, takes them one by one.

#include "sim/engine/Engine.h"
#include "sim/method/Exchange.h"
#include "sim/method/Method.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace sim {

struct MethodRunParameters {
    Method method = Method::Wait;
    Mode mode = Mode::Experiment;
    std::int64_t blocks = 0; // N
    std::int32_t k = 0;
    std::int32_t p = 0;
    std::int64_t delay = 0; // R, 0 to kMaxDelay; with R > 0 or another method than wait, k >= 0
    std::int64_t maxSent = std::numeric_limits<std::int64_t>::max();
};

// Receives every transmission of a run, in order.
using TransmissionLog = std::function<void(const Transmission&)>;

struct MethodOutcome {
    MethodCounts counts;
    bool completed = false; // N blocks delivered (otherwise maxSent ended it, or a stop)
};

// Draws from the calling thread's generator, which the caller has seeded, and leaves it after
// the run's draws. `options` serve the engine (threads, judge path); its mode and maxSteps are
// not used: the parameters' mode and maxSent are the run's.
MethodOutcome RunMethod(const MethodRunParameters& parameters, const EngineOptions& options = {},
                        const TransmissionLog& log = {});

} // namespace sim
