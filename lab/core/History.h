// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run's recent transmissions, which the diagram and its table show and scroll back over:
// the last kHistory of them, oldest first, at a fixed cost per transmission however long the
// run. A transmission that was drawn here also keeps the generator state before its draws, so
// that its characters can be written as the simulator writes them.
#include "sim/base/Random.h"
#include "sim/method/Method.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lab {

inline constexpr std::size_t kHistory = 4096;

struct Mark {
    sim::Transmission transmission;
    std::int64_t number = 0; // the run's transmissions before this one
    std::optional<sim::RandomState> draws;
    bool copy = false;            // an intact block B dropped as one it had taken already
    std::int32_t timersBefore = 0; // A's timers that ran out as it sent this one, and made it
    friend bool operator==(const Mark&, const Mark&) = default;
};

// Makes a run's marks in order, from each transmission and the run's counts after it. A timer
// that runs out makes A send at once (wait and go-back send the block again, selective's queue
// has it first), so the timers counted after a transmission ran out as the next one left.
class Marker {
public:
    explicit Marker(sim::Method method) noexcept : method_(method) {}
    Mark Next(const sim::Transmission& transmission, const sim::MethodCounts& after,
              std::optional<sim::RandomState> draws = std::nullopt) noexcept;

private:
    sim::Method method_;
    std::int64_t number_ = 0;
    std::int64_t timeouts_ = 0;
    std::int32_t timersDue_ = 0;
};

class History {
public:
    void Add(const Mark& mark);
    void Clear() noexcept;
    std::size_t Size() const noexcept { return size_; }
    // i from 0 (the oldest kept) to Size() - 1 (the newest).
    const Mark& operator[](std::size_t i) const noexcept { return marks_[(first_ + i) % kHistory]; }
    const Mark& Newest() const noexcept { return (*this)[size_ - 1]; }
    std::vector<Mark> Copy() const;

private:
    std::vector<Mark> marks_ = std::vector<Mark>(kHistory);
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

} // namespace lab
