// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time-sequence (ladder) diagram as marks in time coordinates, for a face to paint: time
// runs down in character times, station A on one side, station B on the other. Each
// transmission is a band that leaves A when its slot begins and is all at B when the slot ends;
// its answer is an arrow from B back to A that arrives after the round trip R; a block that
// go-back's receiver drops gets no answer; slots in which A has nothing to send are idle.
//
// A frame holds the marks that meet one stretch of time, found by a search in the history, so a
// frame costs the same whatever the run's length, and at most kFrameBands bands.
#include "lab/core/History.h"
#include "lab/core/Setup.h"

#include "sim/method/Method.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lab {

struct Band {
    std::int64_t sent = 0;    // when it leaves A
    std::int64_t arrived = 0; // when its last character is at B
    Mark mark;
};

struct Answer {
    std::int64_t from = 0;    // leaves B
    std::int64_t reaches = 0; // is at A
    bool receipt = false;
    std::int64_t block = 0;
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
    std::vector<Idle> waits; // wait's line, idle while A waits for each answer (R > 0)
};

inline constexpr std::size_t kFrameBands = 400;

// Where a run's transmissions lie in time.
struct Geometry {
    sim::Method method = sim::Method::Wait;
    sim::LineTiming timing;

    static Geometry Of(const Setup& setup) noexcept { return {setup.run.method, setup.Timing()}; }
    std::int64_t SlotTime() const noexcept { return timing.SlotTime(method); }
    std::int64_t SentAt(std::int64_t slot) const noexcept { return timing.SentAt(method, slot); }
    std::int64_t ArrivedAt(std::int64_t slot) const noexcept { return SentAt(slot) + timing.length; }
    std::int64_t AnswerAt(std::int64_t slot) const noexcept { return timing.AnswerTime(method, slot); }
    // The stretch a view shows by default: some forty transmissions and their answers.
    std::int64_t DefaultSpan() const noexcept { return 40 * SlotTime() + timing.delay; }
};

// The top of the stretch that ends with the newest answer (0 for an empty history).
std::int64_t LatestTop(const History& history, const Geometry& geometry, std::int64_t span) noexcept;
// The earliest top that still shows a kept transmission.
std::int64_t EarliestTop(const History& history, const Geometry& geometry) noexcept;

Frame FrameOf(const History& history, const Geometry& geometry, std::int64_t top, std::int64_t span);

// The block as B received it, as the simulator writes it ("*" for each corrupted character),
// at most `shown` characters of it: the generator state before the transmission's draws is
// the one kept, or found from the seed by a jump over the draws of the transmissions before.
std::u16string Received(const Setup& setup, const Mark& mark, std::size_t shown);

} // namespace lab
