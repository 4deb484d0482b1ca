// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Methods.h"

#include "sim/channel/Framing.h"

#include <algorithm>
#include <array>
#include <bit>

namespace sim {
namespace {

constexpr std::uint64_t LowBits(std::int64_t count) noexcept
{
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

// Verdicts i to i + count - 1 (count from 1 to 64) as the low bits of one word.
std::uint64_t Window(Verdicts verdicts, std::int64_t i, std::int64_t count) noexcept
{
    const std::int64_t word = i >> 6;
    const int offset = static_cast<int>(i & 63);
    std::uint64_t bits = verdicts.words[word] >> offset;
    if (offset != 0 && offset + count > 64)
        bits |= verdicts.words[word + 1] << (64 - offset);
    return bits & LowBits(count);
}

// The position of the n-th (from 1) set bit of `bits`, which has at least n.
int NthSetBit(std::uint64_t bits, std::int64_t n) noexcept
{
    for (; n > 1; --n)
        bits &= bits - 1;
    return std::countr_zero(bits);
}

constexpr std::array<std::string_view, 3> kMethodNames = {"wait", "goback", "selective"};
constexpr std::array<std::string_view, 4> kFateNames = {"delivered", "rerequested", "discarded", "misdelivered"};
constexpr std::array<std::string_view, 3> kAnswerNames = {"none", "receipt", "rerequest"};
constexpr std::array<std::string_view, 4> kCauseNames = {"new", "again", "timer", "back"};

} // namespace

std::string_view MethodName(Method method) noexcept
{
    return kMethodNames[static_cast<std::size_t>(method)];
}

std::optional<Method> MethodNamed(std::string_view name) noexcept
{
    for (const Method method : kMethods)
        if (MethodName(method) == name)
            return method;
    return std::nullopt;
}

std::string_view FateName(Fate fate) noexcept
{
    return kFateNames[static_cast<std::size_t>(fate)];
}

std::string_view AnswerName(Answer answer) noexcept
{
    return kAnswerNames[static_cast<std::size_t>(answer)];
}

std::string_view CauseName(Cause cause) noexcept
{
    return kCauseNames[static_cast<std::size_t>(cause)];
}

AnyMethod MakeMethod(Method method, std::int64_t blocks, LineTiming timing)
{
    switch (method) {
    case Method::GoBack:
        return GoBackMethod(blocks, timing);
    case Method::Selective:
        return SelectiveMethod(blocks, timing);
    case Method::Wait:
        break;
    }
    return WaitMethod(blocks, timing);
}

AnyMethod MakeMethod(Method method, std::int64_t blocks, LineTiming timing, const Mechanics& mechanics,
                     AnswerLine& answers)
{
    if (mechanics.Ideal())
        return MakeMethod(method, blocks, timing);
    return MakeProtocol(method, blocks, timing, mechanics, answers);
}

AnyMethod MakeProtocol(Method method, std::int64_t blocks, LineTiming timing, const Mechanics& mechanics,
                       AnswerLine& answers)
{
    const ProtocolSettings settings = ProtocolSettings::Of(blocks, timing, mechanics);
    switch (method) {
    case Method::GoBack:
        return GoBackProtocol(settings, answers);
    case Method::Selective:
        return SelectiveProtocol(settings, answers);
    case Method::Wait:
        break;
    }
    return WaitProtocol(settings, answers);
}

LineTiming LineTiming::For(std::int32_t k, std::int64_t delay) noexcept
{
    LineTiming timing;
    timing.length = DrawCount(k);
    timing.delay = delay;
    timing.lag = delay == 0 ? 0 : (delay + timing.length - 1) / timing.length;
    return timing;
}

// --- wait ---------------------------------------------------------------------------------

Transmission WaitMethod::Transmit(bool intact) noexcept
{
    // Both answers name the block B expects next: after this one when it arrived intact.
    const Transmission sent{sent_,
                            delivered_ + 1,
                            intact,
                            Judge(intact),
                            intact ? Answer::Receipt : Answer::ReRequest,
                            delivered_ + (intact ? 2 : 1),
                            false,
                            again_ ? Cause::Again : Cause::New,
                            timing_.SentAt(Method::Wait, sent_)};
    ++sent_;
    delivered_ += intact;
    again_ = !intact;
    return sent;
}

std::int64_t WaitMethod::Fold(Verdicts verdicts, std::int64_t limit) noexcept
{
    const std::int64_t end = std::min(verdicts.count, limit);
    std::int64_t i = 0;
    while (i < end && !Done()) {
        const std::int64_t count = std::min<std::int64_t>(64, end - i);
        const std::uint64_t bits = Window(verdicts, i, count);
        const std::int64_t needed = blocks_ - delivered_;
        if (std::popcount(bits) < needed) {
            delivered_ += std::popcount(bits);
            i += count;
        } else {
            delivered_ = blocks_;
            i += NthSetBit(bits, needed) + 1;
        }
    }
    sent_ += i;
    return i;
}

MethodCounts WaitMethod::Counts() const noexcept
{
    return {delivered_, sent_ - delivered_, sent_, 0, sent_ > 0 ? timing_.AnswerTime(Method::Wait, sent_ - 1) : 0};
}

// --- goback -------------------------------------------------------------------------------

void GoBackMethod::Judged(bool intact) noexcept
{
    lastSlot_ = slot_;
    ++sent_;
    if (intact) {
        ++expected_;
        ++slot_;
        return;
    }
    // A goes on with the blocks after this one until the re-request reaches it h slots on;
    // B drops them all. Past the last block A has nothing to send: those slots stay idle.
    ++rerequests_;
    dropsLeft_ = std::min(timing_.lag, blocks_ - expected_);
    dropBlock_ = expected_ + 1;
    backSlot_ = slot_ + 1 + timing_.lag;
    slot_ = dropsLeft_ > 0 ? slot_ + 1 : backSlot_;
}

Cause GoBackMethod::CauseOf(std::int64_t block) noexcept
{
    if (block > highest_) {
        highest_ = block;
        return Cause::New;
    }
    return block == expected_ && back_ ? Cause::Again : Cause::Back;
}

Transmission GoBackMethod::Transmit(bool intact) noexcept
{
    if (dropsLeft_ == 0) {
        // Both answers name the block B expects next: after this one when it arrived intact.
        const Transmission sent{slot_,
                                expected_,
                                intact,
                                intact ? Fate::Delivered : Fate::ReRequested,
                                intact ? Answer::Receipt : Answer::ReRequest,
                                expected_ + (intact ? 1 : 0),
                                false,
                                CauseOf(expected_),
                                timing_.SentAt(Method::GoBack, slot_)};
        back_ = !intact; // the next judged one is the block A goes back to
        Judged(intact);
        return sent;
    }
    // B drops the blocks that follow a corrupted one unseen, without an answer.
    const std::int64_t block = dropBlock_++;
    const Transmission sent{slot_,           block,          intact,
                            Fate::Discarded, Answer::None,   0,
                            false,           CauseOf(block), timing_.SentAt(Method::GoBack, slot_)};
    lastSlot_ = slot_;
    ++sent_;
    ++discarded_;
    slot_ = --dropsLeft_ > 0 ? slot_ + 1 : backSlot_;
    return sent;
}

std::int64_t GoBackMethod::Fold(Verdicts verdicts, std::int64_t limit) noexcept
{
    const std::int64_t end = std::min(verdicts.count, limit);
    std::int64_t i = 0;
    while (i < end && !Done()) {
        if (dropsLeft_ > 0) { // their verdicts do not matter: B drops them unseen
            const std::int64_t dropped = std::min(dropsLeft_, end - i);
            sent_ += dropped;
            discarded_ += dropped;
            dropBlock_ += dropped;
            lastSlot_ = slot_ + dropped - 1;
            dropsLeft_ -= dropped;
            slot_ = dropsLeft_ > 0 ? slot_ + dropped : backSlot_;
            i += dropped;
            continue;
        }
        const std::int64_t count = std::min<std::int64_t>(64, end - i);
        const std::int64_t intact =
            std::min<std::int64_t>(std::countr_one(Window(verdicts, i, count)), blocks_ - expected_ + 1);
        if (intact == 0) {
            Judged(false);
            ++i;
            continue;
        }
        expected_ += intact;
        sent_ += intact;
        lastSlot_ = slot_ + intact - 1;
        slot_ += intact;
        i += intact;
    }
    return i;
}

MethodCounts GoBackMethod::Counts() const noexcept
{
    return {expected_ - 1, rerequests_, sent_, discarded_,
            sent_ > 0 ? timing_.AnswerTime(Method::GoBack, lastSlot_) : 0};
}

// --- selective ----------------------------------------------------------------------------

void SelectiveMethod::RecentSlots::Append(std::uint64_t bits, int count)
{
    const std::int64_t last = (end_ + count - 1) >> 6;
    if (last - firstWord_ >= static_cast<std::int64_t>(words_.size())) {
        std::vector<std::uint64_t> wider(words_.size() * 2);
        const std::size_t mask = wider.size() - 1;
        for (std::int64_t word = firstWord_; word <= ((end_ - 1) >> 6); ++word)
            wider[static_cast<std::size_t>(word) & mask] = Word(word);
        words_ = std::move(wider);
        mask_ = mask;
    }
    const std::int64_t word = end_ >> 6;
    const int offset = static_cast<int>(end_ & 63);
    if (offset == 0)
        Word(word) = bits;
    else
        Word(word) |= bits << offset;
    if (offset != 0 && offset + count > 64)
        Word(word + 1) = bits >> (64 - offset);
    end_ += count;
}

bool SelectiveMethod::RecentSlots::Get(std::int64_t slot) const noexcept
{
    return (Word(slot >> 6) >> (slot & 63)) & 1u;
}

std::int64_t SelectiveMethod::RecentSlots::Count(std::int64_t from, std::int64_t to) const noexcept
{
    std::int64_t total = 0;
    for (std::int64_t at = from; at < to;) {
        const std::int64_t offset = at & 63;
        const std::int64_t count = std::min(64 - offset, to - at);
        total += std::popcount((Word(at >> 6) >> offset) & LowBits(count));
        at += count;
    }
    return total;
}

void SelectiveMethod::RecentSlots::DropBefore(std::int64_t slot) noexcept
{
    firstWord_ = std::max(firstWord_, std::min(slot, end_) >> 6);
}

// While A has new blocks, every slot carries a transmission: the re-requested block that falls
// due there (corrupted h + 1 slots before), otherwise a new one. So a stretch of slots that A's
// new blocks are sure to last adds its due slots to what was sent again and the rest to the new
// blocks, whatever order they came in. Slots due from within the stretch itself (h + 1 below its
// length) are counted from its own verdicts.
std::int64_t SelectiveMethod::FoldWhileNew(Verdicts verdicts, std::int64_t from, std::int64_t to)
{
    std::int64_t i = from;
    while (i < to && newSent_ < blocks_) {
        const std::int64_t count = std::min({std::int64_t{64}, to - i, blocks_ - newSent_});
        const std::uint64_t bits = Window(verdicts, i, count);
        const std::uint64_t corrupted = ~bits & LowBits(count);
        const std::int64_t dueFrom = std::max<std::int64_t>(slot_ - 1 - timing_.lag, 0);
        const std::int64_t dueTo = std::max<std::int64_t>(slot_ - 1 - timing_.lag + count, 0);
        std::int64_t due = recent_.Count(dueFrom, std::min(dueTo, slot_));
        if (dueTo > slot_)
            due += std::popcount(corrupted & LowBits(dueTo - slot_));
        newSent_ += count - due;
        delivered_ += count - std::popcount(corrupted);
        rerequests_ += std::popcount(corrupted);
        sent_ += count;
        recent_.Append(corrupted, static_cast<int>(count));
        lastSlot_ = slot_ + count - 1;
        slot_ += count;
        i += count;
        recent_.DropBefore(slot_ - 1 - timing_.lag);
    }
    return i;
}

void SelectiveMethod::ToPending()
{
    // Only the last h + 1 slots can still fall due; the blocks they carried were not kept.
    for (std::int64_t slot = std::max(recent_.Begin(), slot_ - 1 - timing_.lag); slot < recent_.End(); ++slot)
        if (recent_.Get(slot))
            pending_.push_back({slot, 0});
    recent_ = {};
    recentInUse_ = false;
}

SelectiveMethod::Pending SelectiveMethod::Next() const noexcept
{
    const bool due = !pending_.empty() && pending_.front().slot + 1 + timing_.lag == slot_;
    if (!due && newSent_ < blocks_)
        return {slot_, newSent_ + 1};
    // A sends the oldest re-requested block as soon as it knows of it; until then it is idle.
    return {pending_.front().slot + 1 + timing_.lag, pending_.front().block};
}

Transmission SelectiveMethod::Sent(Pending next, bool intact)
{
    const bool again = !pending_.empty() && pending_.front().slot + 1 + timing_.lag == next.slot;
    if (again)
        pending_.pop_front();
    else
        ++newSent_;
    lastSlot_ = next.slot;
    slot_ = next.slot + 1;
    ++sent_;
    if (intact) {
        ++delivered_;
    } else {
        ++rerequests_;
        pending_.push_back({next.slot, next.block});
    }
    // Both answers name the block itself.
    return {next.slot,
            next.block,
            intact,
            intact ? Fate::Delivered : Fate::ReRequested,
            intact ? Answer::Receipt : Answer::ReRequest,
            next.block,
            false,
            again ? Cause::Again : Cause::New,
            timing_.SentAt(Method::Selective, next.slot)};
}

Transmission SelectiveMethod::Transmit(bool intact)
{
    if (recentInUse_)
        ToPending();
    return Sent(Next(), intact);
}

std::int64_t SelectiveMethod::Fold(Verdicts verdicts, std::int64_t limit)
{
    const std::int64_t end = std::min(verdicts.count, limit);
    if (sent_ == 0)
        recentInUse_ = true;
    std::int64_t i = 0;
    if (recentInUse_) {
        i = FoldWhileNew(verdicts, 0, end);
        if (newSent_ >= blocks_)
            ToPending();
    }
    for (; i < end && !Done(); ++i)
        Sent(Next(), verdicts.Intact(i));
    return i;
}

MethodCounts SelectiveMethod::Counts() const noexcept
{
    return {delivered_, rerequests_, sent_, 0, sent_ > 0 ? timing_.AnswerTime(Method::Selective, lastSlot_) : 0};
}

} // namespace sim
