// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three methods on one seed, in step: one Step advances each by one slot of line time (L
// character times), so that each sends what it sends by then, and the same corrupted
// transmissions, which are the same verdicts for all three, cost each method its own way. Each
// is the runner's run of its method with the same inputs; wait, a window of one by nature, runs
// without the window.
#include "lab/core/Session.h"
#include "lab/core/Setup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <variant>

namespace lab {

inline constexpr std::size_t kLanes = 3; // in the order of sim::kMethods

// The three runs the inputs set up, whatever their method; an input that does not go with one
// of them is refused at its field.
std::variant<std::array<Setup, kLanes>, InputError> ReadLanes(const Inputs& inputs, std::int64_t clock);

class SideBySide {
public:
    explicit SideBySide(const std::array<Setup, kLanes>& setups);

    // All three done.
    bool Done() const noexcept;
    // One slot of line time on.
    void Step();
    // The line time shown so far.
    std::int64_t Clock() const noexcept { return clock_; }
    const Session& Lane(std::size_t lane) const noexcept { return *lanes_[lane]; }

private:
    std::array<std::unique_ptr<Session>, kLanes> lanes_;
    std::int64_t slot_;
    std::int64_t clock_ = 0;
};

} // namespace lab
