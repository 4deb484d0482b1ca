// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of a method, as the runner, the sweep and the lab set it up: which method, on which
// rule, how many blocks of what length, the line's round trip, and the seed. The same parameters
// make the same run, transmission for transmission, whoever makes it.

#include "sim/channel/Rule.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace sim {

struct MethodRunParameters {
    Method method = Method::Wait;
    Mode mode = Mode::Experiment;
    std::int64_t blocks = 0; // N
    std::int32_t k = 0;
    std::int32_t p = 0;
    std::int64_t delay = 0; // R, 0 to kMaxDelay; with R > 0 or another method than wait, k >= 0
    // A step limit: the run stops before it would send more transmissions than this.
    std::int64_t maxSent = std::numeric_limits<std::int64_t>::max();
    std::int64_t seed = 0; // the blocks' generator is seeded as if the clock read this
    Mechanics mechanics{}; // window, numbering, the answers' line, the timer, chosen faults

    LineTiming Timing() const noexcept { return LineTiming::For(k, delay); }
    // The longest A waits after a transmission's end: for its answer, or for its timer.
    std::int64_t LongestWait() const noexcept { return std::max(delay, mechanics.timer.value_or(0)); }
    // The most transmissions the run makes, as it stands after `sofar`: maxSent, and never more
    // than certainly keep its time within 2^63 - 1 (TransmissionsThatFit), which is looked at
    // again as the run spends its time.
    std::int64_t SentLimit(const MethodCounts& sofar = {}) const noexcept;

    friend bool operator==(const MethodRunParameters&, const MethodRunParameters&) = default;
};

} // namespace sim
