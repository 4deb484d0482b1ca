// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/MessageCrew.h"

#include <algorithm>
#include <utility>

namespace sim {

MessageCrew::MessageCrew(const ChunkPlan& plan, int helpers, Mail& mail, std::function<Clock::time_point()> now)
    : plan_(plan),
      mail_(mail),
      now_(std::move(now)),
      helpers_(static_cast<std::size_t>(std::max(helpers, 0)))
{
    // Enough for every worker, the run's own included, to hold its shares; fewer where the
    // results would fill more than kWindowWords.
    const std::int64_t wanted =
        (static_cast<std::int64_t>(helpers_.size()) + 1) * static_cast<std::int64_t>(kSharesHeld) * kShareChunks;
    const std::int64_t room = kWindowWords / static_cast<std::int64_t>(plan_.Words());
    const std::int64_t window = std::max(kShareChunks, std::min(wanted, room));
    slots_.resize(static_cast<std::size_t>(window));
    words_.resize(static_cast<std::size_t>(window) * plan_.Words());
}

void MessageCrew::Joined(int helper)
{
    Helper& joined = helpers_.at(static_cast<std::size_t>(helper));
    if (joined.lost || joined.joined)
        return;
    joined.joined = true;
    Deal();
}

void MessageCrew::Lost(int helper)
{
    Helper& lost = helpers_.at(static_cast<std::size_t>(helper));
    if (lost.lost)
        return;
    lost.lost = true;
    for (const Share& share : lost.held)
        for (std::int64_t chunk = share.first; chunk < share.first + share.count; ++chunk)
            if (InWindow(chunk) && SlotOf(chunk).holder == helper && !SlotOf(chunk).in)
                SlotOf(chunk).holder = kNobody;
    lost.held.clear();
    unheld_ = taken_ + 1;
    Deal();
}

void MessageCrew::Judged(int helper, std::int64_t first, std::int64_t count, const std::uint64_t* words)
{
    std::vector<Share>& held = helpers_.at(static_cast<std::size_t>(helper)).held;
    std::erase_if(held, [first](const Share& share) { return share.first == first; });
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t chunk = first + i;
        if (!InWindow(chunk) || SlotOf(chunk).in)
            continue; // taken, or judged first elsewhere
        std::copy_n(words + static_cast<std::size_t>(i) * plan_.Words(), plan_.Words(), WordsOf(chunk));
        SlotOf(chunk).in = true;
    }
    Deal();
}

void MessageCrew::Begin(Clock::duration slice)
{
    deadline_ = now_() + slice;
}

MessageCrew::Clock::duration MessageCrew::Wait() const
{
    if (!InWindow(taken_))
        return Clock::duration::zero();
    const Slot& needed = SlotOf(taken_);
    if (needed.in || ForTheRun(needed) || FirstUnheld() < opened_)
        return Clock::duration::zero();
    return needed.dealt + kPatience - now_();
}

const std::uint64_t* MessageCrew::Next(std::int64_t chunksLeft)
{
    if (now_() >= deadline_)
        return nullptr;
    // The window grows with the run, by as much as all its workers could have judged in the
    // time it has taken so far, so that a short run is not judged far past its end before its
    // first receipts say how long it is.
    const std::int64_t workers = static_cast<std::int64_t>(helpers_.size()) + 1;
    OpenUpTo(taken_ + std::clamp<std::int64_t>(std::min(chunksLeft, (taken_ + 1) * workers), 1, Window()));
    Slot& needed = SlotOf(taken_);
    if (!needed.in) {
        if (!ForTheRun(needed)) {
            // Its helper's result comes in a later call; meanwhile, chunks that nobody holds.
            Deal();
            for (std::int64_t chunk = FirstUnheld(); chunk < opened_ && now_() < deadline_; chunk = FirstUnheld())
                JudgeHere(chunk);
            return nullptr;
        }
        needed.holder = kRun;
        Deal(); // the helpers start on what follows first
        JudgeHere(taken_);
    } else {
        Deal();
    }
    return WordsOf(taken_++);
}

std::uint64_t* MessageCrew::WordsOf(std::int64_t chunk)
{
    return words_.data() + static_cast<std::size_t>(chunk % Window()) * plan_.Words();
}

bool MessageCrew::InWindow(std::int64_t chunk) const
{
    return chunk >= taken_ && chunk < opened_ && SlotOf(chunk).chunk == chunk;
}

bool MessageCrew::ForTheRun(const Slot& slot) const
{
    return slot.holder < 0 || helpers_[static_cast<std::size_t>(slot.holder)].lost ||
        now_() - slot.dealt >= kPatience;
}

std::int64_t MessageCrew::FirstUnheld() const
{
    unheld_ = std::max(unheld_, taken_ + 1);
    while (unheld_ < opened_ && (SlotOf(unheld_).holder != kNobody || SlotOf(unheld_).in))
        ++unheld_;
    return unheld_;
}

void MessageCrew::OpenUpTo(std::int64_t limit)
{
    for (; opened_ < limit; ++opened_)
        SlotOf(opened_) = Slot{.chunk = opened_, .holder = kNobody, .in = false, .dealt = {}};
}

void MessageCrew::Deal()
{
    for (std::size_t h = 0; h < helpers_.size(); ++h) {
        Helper& helper = helpers_[h];
        while (helper.joined && !helper.lost && helper.held.size() < kSharesHeld) {
            const std::int64_t first = FirstUnheld();
            std::int64_t end = first;
            while (end < opened_ && end - first < kShareChunks && SlotOf(end).holder == kNobody && !SlotOf(end).in)
                ++end;
            if (end == first)
                return; // nothing left to deal
            // A short share waits for the window to open further, unless its helper has nothing
            // else to do: the messages of many short shares cost more than their judging.
            if (end - first < kShareChunks && !helper.held.empty())
                break;
            const Clock::time_point now = now_();
            for (std::int64_t chunk = first; chunk < end; ++chunk) {
                SlotOf(chunk).holder = static_cast<int>(h);
                SlotOf(chunk).dealt = now;
            }
            helper.held.push_back({first, end - first});
            mail_.Deal(static_cast<int>(h), first, end - first);
        }
    }
}

void MessageCrew::JudgeHere(std::int64_t chunk)
{
    plan_.Judge(chunk, WordsOf(chunk));
    SlotOf(chunk).holder = kRun;
    SlotOf(chunk).in = true;
}

} // namespace sim
