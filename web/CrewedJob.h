// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A job of a page's worker that judges its blocks on the page's crew (sim/engine/MessageCrew.h):
// the simulator's experiment, the lab's full run and its export. The worker's script (crew.js)
// carries the crew's messages to and from the helpers and gives the job its slices; the job
// takes its blocks' verdicts from Verdicts() and makes, in each slice, as much of its run as the
// verdicts there are allow. What the script and the job tell each other:
//
//   mail:  the script's object for the job: { helpers: how many, deal(helper, plan, first, count) }
//   plan:  { mode, k, p, high, low }   (high, low: the 32-bit halves of the start state)
//   words: a share's verdicts, a Uint32Array of Plan().Words() 64-bit words a chunk, low half first

#include "sim/engine/MessageCrew.h"

#include <emscripten/val.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace web {

class CrewedJob : private sim::MessageCrew::Mail {
public:
    CrewedJob(const sim::ChunkPlan& plan, emscripten::val mail);
    CrewedJob(const CrewedJob&) = delete;
    CrewedJob& operator=(const CrewedJob&) = delete;

    // One slice of the job: null while it goes on, then what it ended with.
    emscripten::val Advance();
    // How long, in milliseconds, the job whose last slice waited for its helpers can wait for
    // their messages before it goes on without them: 0 when it can go on at once.
    double Wait() const;

    // What the worker hears from its helpers.
    void Joined(int helper);
    void Lost(int helper);
    void Judged(int helper, double first, double count, const emscripten::val& words);

protected:
    sim::ChunkSource& Verdicts() noexcept { return crew_; }

private:
    // A slice keeps a stop request, and the helpers' messages, waiting no longer than this.
    static constexpr std::chrono::milliseconds kSlice{5};

    // The job's run in the slice just begun: as Advance.
    virtual emscripten::val Go() = 0;
    void Deal(int helper, std::int64_t first, std::int64_t count) override;

    emscripten::val mail_;
    emscripten::val plan_;
    sim::MessageCrew crew_;
    std::vector<std::uint64_t> received_;
};

} // namespace web
