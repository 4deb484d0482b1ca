#include "sim/run/DisplayBuffer.h"

namespace sim {

bool DisplayState::Empty() const noexcept
{
    for (const auto& group : groups) {
        if (group)
            return false;
    }
    return !progressMaximum && !progressPosition;
}

void DisplayState::MergeFrom(const DisplayState& newer)
{
    if (newer.run != run) {
        *this = newer;
        return;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (newer.groups[g])
            groups[g] = newer.groups[g];
    }
    if (newer.progressMaximum)
        progressMaximum = newer.progressMaximum;
    if (newer.progressPosition)
        progressPosition = newer.progressPosition;
}

void DisplayState::ClearChanges() noexcept
{
    groups = {};
    progressMaximum.reset();
    progressPosition.reset();
}

bool DisplayBuffer::Publish(const DisplayState& state)
{
    std::lock_guard lock(mutex_);
    pending_.MergeFrom(state);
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
