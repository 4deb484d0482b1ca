// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run that goes one transmission at a time, paced or stepped: its stations, its own generators
// seeded as the runner seeds them, and its recent history. Its transmissions are those of
// `rosoj-batch run --method … --delay … --seed … --log` with the same mechanics, one by one.
// Between two transmissions a lecturer may choose faults: the next transmission forced
// corrupted, the next answer forced lost; the run is then the runner's with the same --corrupt
// and --lose, which the session's parameters now list.
#include "lab/core/Figures.h"
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include "sim/base/Random.h"
#include "sim/channel/Rule.h"
#include "sim/method/Answers.h"
#include "sim/method/Methods.h"

namespace lab {

class Session {
public:
    explicit Session(const Setup& setup);
    // The stations hold on to the session's answers' line.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // N blocks delivered, the run's SentLimit reached, or the stations stuck.
    bool Done() const noexcept;
    bool Stuck() const noexcept;
    // N blocks delivered, as A knows.
    bool Completed() const noexcept;
    // Precondition: !Done().
    const Mark& Step();
    // When the next transmission leaves A.
    std::int64_t NextStart() const noexcept;
    sim::MethodCounts Counts() const;
    const Tally& CurrentTally() const noexcept { return tally_.Now(); }
    const History& Recent() const noexcept { return history_; }
    // The run's parameters, the faults chosen so far among them.
    const Setup& Parameters() const noexcept { return setup_; }
    const sim::AnyMethod& Stations() const noexcept { return method_; }

    // The next transmission arrives corrupted, whatever its draws.
    void CorruptNext();
    // The next answer B sends is lost, whatever its draws.
    void LoseNext();

private:
    Setup setup_;
    sim::AnswerLine answers_;
    sim::AnyMethod method_;
    sim::CorruptionRule rule_;
    std::int64_t draws_;
    sim::Generator generator_;
    std::size_t forced_ = 0; // the next of setup_'s corrupt list still to come
    History history_;
    Marker marker_;
    Tallier tally_;
};

} // namespace lab
