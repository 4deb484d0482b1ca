// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the experiment's Web Worker and the page tell each other, as plain JavaScript objects:
// the worker shares no memory with the page, so an experiment's display state and counts
// travel as values in messages.
//
//   display message: { run, nrec, nrep, exchanges: [exchange, oldest first], maximum?, position? }
//   exchange:        { step, k, p, repeat, digit, corrupted, s, h }   (s, h: the draws' generator state)
//   ended message:   { run, end: a WorkerEnd, failure: why it failed, or "" }

#include "sim/run/DisplayBuffer.h"
#include "sim/run/Report.h"

#include <emscripten/val.h>

#include <cstdint>
#include <string>

namespace web {

// How the worker's run ended: it delivered N blocks, it obeyed a stop request, or it failed.
enum class WorkerEnd { Completed, Stopped, Failed };

struct WorkerEnded {
    std::uint64_t run = 0;
    WorkerEnd end = WorkerEnd::Completed;
    std::u16string failure; // when it failed: why
};

// The run a display or ended message is of.
std::uint64_t RunOf(const emscripten::val& message);

emscripten::val EncodeDisplay(const sim::DisplayState& state, sim::RunResults counts);
sim::DisplayState DecodeDisplay(const emscripten::val& message);
sim::RunResults DecodeCounts(const emscripten::val& message);

emscripten::val EncodeEnded(const WorkerEnded& ended);
WorkerEnded DecodeEnded(const emscripten::val& message);

} // namespace web
