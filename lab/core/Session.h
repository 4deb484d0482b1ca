// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run that goes one transmission at a time, paced or stepped: its method, its own generator
// seeded as the runner seeds it, and its recent history. Its transmissions are those of
// `rosoj-batch run --method … --delay … --seed … --log`, one by one.
#include "lab/core/Figures.h"
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include "sim/base/Random.h"
#include "sim/channel/Rule.h"
#include "sim/method/Methods.h"

namespace lab {

class Session {
public:
    explicit Session(const Setup& setup);

    // N blocks delivered, or the run's SentLimit reached.
    bool Done() const noexcept;
    // Precondition: !Done().
    const Mark& Step();
    sim::MethodCounts Counts() const;
    const Tally& CurrentTally() const noexcept { return tally_.Now(); }
    const History& Recent() const noexcept { return history_; }
    const Setup& Parameters() const noexcept { return setup_; }

private:
    Setup setup_;
    sim::AnyMethod method_;
    sim::CorruptionRule rule_;
    std::int64_t draws_;
    sim::Generator generator_;
    History history_;
    Tallier tally_;
};

} // namespace lab
