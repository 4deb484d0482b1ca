// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab's page and its Web Worker tell each other, as plain JavaScript values: the worker
// shares no memory with the page, so a run's setup, counts and transmissions travel in messages.
//
//   setup:  { method, mode, blocks, k, p, delay, maxSent, seed,     (maxSent, seed: decimal texts)
//             window, modulo, answerP, timer, corrupt, lose }      (null: the default; lists of texts)
//   counts: { delivered, rerequests, sent, discarded, time,        (decimal texts: 64-bit exact)
//             misdelivered, lost, timeouts }
//   tally:  { counts, settled }   (settled: the re-requests of blocks delivered, a decimal text)
//   marks:  a Float64Array of kMarkFields numbers a transmission, oldest first: its number, slot,
//           block, intact, fate, answer, named, answer lost, cause, start, copy and the timers
//           that ran out as it was sent (enums as their numbers, flags as 0 or 1). A run would take months to pass 2^53 transmissions, so
//           doubles hold them exactly.
//   ended:  a full run's end, { tally, recent: marks, end: sim::RunEnd as its number }
//   failed: a job's failure in place of its result, { failed: its message }
#include "lab/core/FullRun.h"
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include <emscripten/val.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web::lab {

inline constexpr std::size_t kMarkFields = 12;

emscripten::val EncodeSetup(const ::lab::Setup& setup);
::lab::Setup DecodeSetup(const emscripten::val& message);

emscripten::val EncodeTally(const ::lab::Tally& tally);
::lab::Tally DecodeTally(const emscripten::val& message);

// The newest `most` marks of `history` (all of them when it holds fewer).
emscripten::val EncodeMarks(const ::lab::History& history, std::size_t most);
emscripten::val EncodeMarks(const std::vector<::lab::Mark>& marks);
std::vector<::lab::Mark> DecodeMarks(const emscripten::val& message);

emscripten::val EncodeEnded(const ::lab::Snapshot& snapshot);
::lab::Snapshot DecodeEnded(const emscripten::val& message);

emscripten::val EncodeFailure(std::u16string_view message);
// The failure's message, or nothing for a job's result.
std::optional<std::u16string> DecodeFailure(const emscripten::val& message);

} // namespace web::lab
