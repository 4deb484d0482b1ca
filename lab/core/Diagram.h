// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time-sequence (ladder) diagram as marks in time coordinates, for a face to paint: time
// runs down in character times, station A on one side, station B on the other. Each
// transmission is a band that leaves A when it is sent and is all at B L character times later,
// carrying the block's name as the stations see it; its answer, if B sends one, is an arrow from
// B back to A that arrives after the round trip R, or, lost on the way, stops short; a timer that
// runs out is a mark on A's side at its moment; slots in which A has nothing to send are idle.
//
// A frame holds the marks that meet one stretch of time, found by a search in the history, so a
// frame costs the same whatever the run's length, and at most kFrameBands bands.
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include "sim/method/Method.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lab {

struct Band {
    std::int64_t sent = 0;    // when it leaves A
    std::int64_t arrived = 0; // when its last character is at B
    std::int64_t name = 0;    // its residue when the blocks are numbered modulo M, else its number
    Mark mark;
};

struct Answer {
    std::int64_t from = 0;    // leaves B
    std::int64_t reaches = 0; // is at A, or would be had it not been lost
    bool receipt = false;
    std::int64_t named = 0; // the name it carries
    bool lost = false;
};

struct TimerOut {
    std::int64_t at = 0;
    std::int32_t count = 1; // timers that ran out together
};

struct Idle {
    std::int64_t from = 0;
    std::int64_t to = 0;
};

struct Frame {
    std::int64_t top = 0;
    std::int64_t span = 1;
    std::vector<Band> bands;
    std::vector<Answer> answers;
    std::vector<Idle> idle;  // slots in which a continuous method's A has nothing to send
    std::vector<Idle> waits; // wait's line, idle while A waits for each answer or its timer
    std::vector<TimerOut> timers;
};

inline constexpr std::size_t kFrameBands = 400;

// Where a run's transmissions lie in time, and the names its blocks go by.
struct Geometry {
    sim::Method method = sim::Method::Wait;
    sim::LineTiming timing;
    std::int64_t modulo = 0; // 0: the blocks go by their own numbers
    std::optional<std::int64_t> timer;

    static Geometry Of(const Setup& setup) noexcept
    {
        const sim::Mechanics& mechanics = setup.run.mechanics;
        return {setup.run.method, setup.Timing(), mechanics.modulo.value_or(0), mechanics.timer};
    }
    std::int64_t SlotTime() const noexcept { return timing.SlotTime(method); }
    std::int64_t SentAt(const Mark& mark) const noexcept { return mark.transmission.start; }
    std::int64_t ArrivedAt(const Mark& mark) const noexcept { return SentAt(mark) + timing.length; }
    std::int64_t AnswerAt(const Mark& mark) const noexcept { return ArrivedAt(mark) + timing.delay; }
    // When A acts again after it: its answer arrives, or, lost, its timer runs out.
    std::int64_t HeardAt(const Mark& mark) const noexcept
    {
        return mark.transmission.answerLost && timer ? ArrivedAt(mark) + *timer : AnswerAt(mark);
    }
    // What a block carries: its residue, or its number from 1.
    std::int64_t NameOf(std::int64_t block) const noexcept { return modulo > 0 ? (block - 1) % modulo : block; }
    // The stretch a view shows by default: some forty transmissions and their answers.
    std::int64_t DefaultSpan() const noexcept { return 40 * SlotTime() + timing.delay; }
};

// The top of the stretch that ends with the newest answer (0 for an empty history).
std::int64_t LatestTop(const History& history, const Geometry& geometry, std::int64_t span) noexcept;
// The earliest top that still shows a kept transmission.
std::int64_t EarliestTop(const History& history, const Geometry& geometry) noexcept;

Frame FrameOf(const History& history, const Geometry& geometry, std::int64_t top, std::int64_t span);

// The block as B received it, written as the simulator writes a block ("*" for each corrupted
// character) but with the block's name where the simulator writes its digit, at most `shown`
// characters of it: the generator state before the transmission's draws is the one kept, or
// found from the seed by a jump over the draws of the transmissions before.
std::u16string Received(const Setup& setup, const Mark& mark, std::size_t shown);

} // namespace lab
