// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab shows of a run while it goes: its counts, the throughput it reached and the one
// the theory expects, and how far its re-requests lie from the expected number in standard
// deviations (z), all for the blocks delivered so far.
#include "lab/core/Setup.h"

#include "sim/method/Method.h"
#include "sim/method/Theory.h"

#include <cstdint>
#include <optional>

namespace lab {

struct Figures {
    sim::MethodCounts counts;
    double throughput = 0;       // data characters delivered per character time
    double theoryThroughput = 0; // the method's η
    double expectedRerequests = 0;
    double rerequestsSd = 0;
    std::optional<double> z; // none before a block is delivered
    std::optional<std::int32_t> kOpt;
};

// The theory of a run's setup, worked out once (the best k takes a search over k), and the
// figures of its counts.
class RunFigures {
public:
    explicit RunFigures(const Setup& setup);
    Figures Of(const sim::MethodCounts& counts) const;

private:
    std::int32_t k_;
    std::int64_t delay_;
    sim::TheoryFigures perBlock_; // the theory of a run of one block
};

} // namespace lab
