// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the experiment's Web Worker and the page tell each other, as plain JavaScript objects:
// the worker shares no memory with the page, so an experiment's display state and counts
// travel as values in messages.
//
//   display message: { run, nrec, nrep, exchanges: [exchange, oldest first], maximum?, position? }
//   exchange:        { step, k, p, repeat, digit, corrupted, s, h }   (s, h: the draws' generator state)

#include "sim/run/DisplayBuffer.h"
#include "sim/run/Report.h"

#include <emscripten/val.h>

#include <cstdint>

namespace web {

emscripten::val EncodeDisplay(const sim::DisplayState& state, sim::RunResults counts);
sim::DisplayState DecodeDisplay(const emscripten::val& message);
sim::RunResults DecodeCounts(const emscripten::val& message);

} // namespace web
