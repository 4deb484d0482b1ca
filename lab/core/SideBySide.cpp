// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/SideBySide.h"

#include <algorithm>

namespace lab {

std::variant<std::array<Setup, kLanes>, InputError> ReadLanes(const Inputs& inputs, std::int64_t clock)
{
    std::array<Setup, kLanes> setups;
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        Inputs own = inputs;
        own.method = sim::kMethods[lane];
        // The wait lane reads with an empty window field, whatever window was typed for the other
        // two lanes.
        if (own.method == sim::Method::Wait)
            own.window.clear();
        // Every lane gets the same `clock`, so an empty seed still gives all three lanes one seed.
        // The first lane that fails stops the read.
        const auto read = ReadSetup(own, clock);
        if (const auto* error = std::get_if<InputError>(&read))
            return *error;
        setups[lane] = std::get<Setup>(read);
    }
    return setups;
}

// A slot is lane 0's line length, held to at least 1 so that each Step moves the clock on.
SideBySide::SideBySide(const std::array<Setup, kLanes>& setups) : slot_(std::max<std::int64_t>(setups[0].Timing().length, 1))
{
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        lanes_[lane] = std::make_unique<Session>(setups[lane]);
}

bool SideBySide::Done() const noexcept
{
    return std::all_of(lanes_.begin(), lanes_.end(), [](const auto& lane) { return lane->Done(); });
}

void SideBySide::Step()
{
    clock_ += slot_;
    // Each lane takes every step whose NextStart is below the new clock; with a slot of 10, the
    // first Step takes those starting at 0 to 9.
    for (const auto& lane : lanes_)
        while (!lane->Done() && lane->NextStart() < clock_)
            lane->Step();
}

} // namespace lab
