// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/run/DisplayBuffer.h"

namespace sim {

// DisplayState carries one run's pending trace and progress changes, and DisplayBuffer guards one
// such state with a mutex between worker and UI. The worker's Publish merges into it and closes
// Wanted until the UI reopens it. The UI's Take copies the state and clears its changes. The
// notified flag is set by the first Publish after each Take, so the UI is told once per batch
// rather than once per publish.
bool DisplayState::Empty() const noexcept
{
    return exchanges.Empty() && !progressMaximum && !progressPosition;
}

void DisplayState::MergeFrom(const DisplayState& newer)
{
    // A state from another run replaces this one whole, so the older run's exchanges and bar
    // values are dropped.
    if (newer.run != run) {
        *this = newer;
        return;
    }
    exchanges.MergeFrom(newer.exchanges);
    if (newer.progressMaximum)
        progressMaximum = newer.progressMaximum;
    if (newer.progressPosition)
        progressPosition = newer.progressPosition;
}

void DisplayState::ClearChanges() noexcept
{
    exchanges.Clear();
    progressMaximum.reset();
    progressPosition.reset();
}

bool DisplayBuffer::Publish(const DisplayState& state)
{
    std::lock_guard lock(mutex_);
    pending_.MergeFrom(state);
    // Closes the gate, so the worker publishes nothing more until the UI calls Reopen.
    wanted_.store(false, std::memory_order_relaxed);
    const bool tell = !notified_;
    notified_ = true;
    return tell;
}

DisplayState DisplayBuffer::Take()
{
    std::lock_guard lock(mutex_);
    DisplayState taken = pending_;
    pending_.ClearChanges();
    notified_ = false;
    return taken;
}

void DisplayBuffer::Reset()
{
    std::lock_guard lock(mutex_);
    pending_ = DisplayState{};
    notified_ = false;
    wanted_.store(true, std::memory_order_relaxed);
}

} // namespace sim
