// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/History.h"

namespace lab {

void History::Add(const Mark& mark)
{
    // Until kHistory marks are kept, each new mark goes after the newest. After that it overwrites
    // the oldest at first_, which moves on: the 4097th Add writes slot 0 and leaves first_ at 1.
    if (size_ < kHistory) {
        marks_[(first_ + size_) % kHistory] = mark;
        ++size_;
        return;
    }
    marks_[first_] = mark;
    first_ = (first_ + 1) % kHistory;
}

void History::Clear() noexcept
{
    first_ = 0;
    size_ = 0;
}

Mark Marker::Next(const sim::Transmission& transmission, const sim::MethodCounts& after,
                  std::optional<sim::RandomState> draws) noexcept
{
    Mark mark{transmission, number_++, draws};
    // Go-back drops intact blocks after a corrupted one too; a copy is one B has counted already.
    mark.copy = transmission.fate == sim::Fate::Discarded && transmission.intact &&
        (method_ != sim::Method::GoBack || transmission.block <= after.delivered);
    // timersBefore takes the timeouts counted after the previous transmission, and this
    // transmission's rise is saved for the next mark. Example: counts of 3 and then 5 give the
    // following mark timersBefore 2.
    mark.timersBefore = timersDue_;
    timersDue_ = static_cast<std::int32_t>(after.timeouts - timeouts_);
    timeouts_ = after.timeouts;
    return mark;
}

std::vector<Mark> History::Copy() const
{
    std::vector<Mark> marks;
    marks.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i)
        marks.push_back((*this)[i]);
    return marks;
}

} // namespace lab
