// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Protocols.h"

#include <algorithm>
#include <limits>

namespace sim {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

// The smallest block from `from` on that goes by `name`.
std::int64_t FirstNamed(const ProtocolSettings& settings, std::int64_t name, std::int64_t from) noexcept
{
    if (settings.modulo == 0)
        return std::max(name, from) == name ? name : kNever;
    const std::int64_t m = settings.modulo;
    const std::int64_t ahead = name - settings.NameOf(from); // both residues: from -m to m
    return from + (ahead < 0 ? ahead + m : ahead);
}

// Flattened so that each step is the machine's own code inline, without the call or the record
// of the transmission that nothing here reads.
template <class Protocol>
[[gnu::flatten]] std::int64_t FoldByTransmitting(Protocol& protocol, Verdicts verdicts, std::int64_t limit)
{
    const std::int64_t end = std::min(verdicts.count, limit);
    std::int64_t i = 0;
    for (; i < end && !protocol.Done() && !protocol.Stuck(); ++i)
        protocol.Transmit(verdicts.Intact(i));
    return i;
}

} // namespace

ProtocolSettings ProtocolSettings::Of(std::int64_t blocks, LineTiming timing, const Mechanics& mechanics)
{
    ProtocolSettings settings{blocks, timing, mechanics.window.value_or(0), mechanics.modulo.value_or(0),
                              mechanics.timer};
    if (settings.timer)
        settings.timerSlots = (*settings.timer + timing.length - 1) / timing.length;
    constexpr std::int64_t kExact = std::int64_t{1} << 32;
    if (settings.modulo > 1 && settings.modulo < kExact && blocks < kExact)
        settings.reciprocal = ~std::uint64_t{0} / static_cast<std::uint64_t>(settings.modulo) + 1;
    return settings;
}

template <typename T>
void BlockRing<T>::Grow(std::int64_t end)
{
    while (End() < end) {
        if (size_ == static_cast<std::int64_t>(items_.size())) {
            std::vector<T> wider(items_.size() * 2);
            const std::size_t mask = wider.size() - 1;
            for (std::int64_t block = first_; block < End(); ++block)
                wider[static_cast<std::size_t>(block) & mask] = (*this)[block];
            items_ = std::move(wider);
            mask_ = mask;
        }
        (*this)[End()] = T{};
        ++size_;
    }
}

template <typename T>
void BlockRing<T>::Drop(std::int64_t first) noexcept
{
    const std::int64_t dropped = std::clamp<std::int64_t>(first - first_, 0, size_);
    first_ += dropped;
    size_ -= dropped;
    if (size_ == 0)
        first_ = std::max(first_, first);
}

template class BlockRing<Outstanding>;
template class BlockRing<std::uint8_t>;

// --- wait ---------------------------------------------------------------------------------

WaitProtocol::WaitProtocol(const ProtocolSettings& settings, AnswerLine& answers)
    : settings_(settings), answers_(answers)
{
}

Transmission WaitProtocol::Transmit(bool intact)
{
    const ProtocolSettings& s = settings_;
    Transmission sent{
        counts_.sent, block_ + 1, intact, Fate::Delivered, intact ? Answer::Receipt : Answer::ReRequest, 0,
        false,        cause_,     start_};
    ++counts_.sent;
    lastEnd_ = start_ + s.timing.length;
    // B takes the block for the one it expects when their names agree; with a single name (M = 1)
    // every block is the one it expects.
    const bool expected = s.modulo == 1 || s.NameOf(block_) == s.NameOf(expected_);
    if (intact && expected) {
        const bool rightly = block_ == rightly_;
        sent.fate = rightly ? Fate::Delivered : Fate::Misdelivered;
        rightly_ += rightly;
        counts_.misdelivered += !rightly;
        ++counts_.delivered;
        ++expected_;
    } else if (intact) {
        sent.fate = Fate::Discarded; // a copy of a block it took already
        ++counts_.discarded;
    } else {
        sent.fate = Fate::ReRequested;
        ++counts_.rerequests;
    }
    // Both answers name the block B expects next.
    const std::int64_t name = s.NameOf(expected_);
    sent.named = s.Named(name);
    sent.answerLost = !answers_.Arrives();
    if (sent.answerLost) {
        ++counts_.lost;
        if (!s.timer) {
            stuck_ = true;
            return sent;
        }
        ++counts_.timeouts;
        start_ = lastEnd_ + *s.timer;
        cause_ = Cause::Timer;
        return sent;
    }
    start_ = lastEnd_ + s.timing.delay;
    // The answer that names the block after A's tells A that its block is delivered; with a
    // single name only a receipt can say so.
    const bool delivered = s.modulo == 1 ? sent.answer == Answer::Receipt : name == s.NameOf(block_ + 1);
    block_ += delivered;
    cause_ = delivered ? Cause::New : Cause::Again;
    return sent;
}

std::int64_t WaitProtocol::Fold(Verdicts verdicts, std::int64_t limit)
{
    return FoldByTransmitting(*this, verdicts, limit);
}

MethodCounts WaitProtocol::Counts() const noexcept
{
    MethodCounts counts = counts_;
    // Done: the moment the answer that told A came, which its next transmission would start at.
    // Cut short: the last transmission's end and a round trip, as if its answer came.
    counts.time = Done() ? start_ : counts_.sent > 0 ? lastEnd_ + settings_.timing.delay : 0;
    return counts;
}

// --- goback -------------------------------------------------------------------------------

GoBackProtocol::GoBackProtocol(const ProtocolSettings& settings, AnswerLine& answers)
    : settings_(settings), answers_(answers)
{
    Prepare();
}

void GoBackProtocol::Prepare()
{
    const ProtocolSettings& s = settings_;
    for (;;) {
        while (!onItsWay_.empty() && onItsWay_.front().slot == slot_) {
            Read(onItsWay_.front()); // in place: reading leaves the answers on their way alone
            onItsWay_.pop_front();
            if (Done())
                return;
        }
        // The timers running are those of the blocks from base to next, each started by the block's
        // last transmission: going back stops them all, a receipt those below it, and sending next
        // starts its own. So the oldest running is base's, and it alone can run out.
        const std::int64_t timerAt = s.timer && base_ < next_ ? sent_[base_].timerFrom + 1 + s.timerSlots : kNever;
        if (timerAt == slot_) {
            ++counts_.timeouts;
            GoBackTo(base_, Cause::Timer);
        }
        if (next_ < s.blocks && (s.window == 0 || next_ - base_ < s.window))
            return;
        // Nothing to send: the slots pass until an answer reaches A or base's timer runs out.
        const std::int64_t answerAt = onItsWay_.empty() ? kNever : onItsWay_.front().slot;
        if (std::min(answerAt, timerAt) == kNever) {
            stuck_ = true;
            return;
        }
        slot_ = std::min(answerAt, timerAt);
    }
}

void GoBackProtocol::Read(const AnswerOnItsWay& answer)
{
    // The block the answer names: the smallest from base to high, both included, by that name.
    const std::int64_t block = FirstNamed(settings_, answer.name, base_);
    if (block > high_)
        return;
    // Both answers name the block B expects next: every block before it is delivered.
    base_ = block;
    sent_.Drop(base_);
    if (!answer.receipt) {
        GoBackTo(block, Cause::Again);
        return;
    }
    next_ = std::max(next_, block);
    if (Done())
        toldAt_ = answer.from;
}

void GoBackProtocol::GoBackTo(std::int64_t block, Cause cause)
{
    next_ = block; // and with it every timer from the block on stops
    backTo_ = block;
    backCause_ = cause;
}

Transmission GoBackProtocol::Transmit(bool intact)
{
    const ProtocolSettings& s = settings_;
    const std::int64_t block = next_++;
    Cause cause = block < high_ ? Cause::Back : Cause::New;
    if (backTo_ == block) {
        cause = backCause_;
        backTo_.reset();
    }
    Transmission sent{slot_, block + 1, intact, Fate::Discarded,        Answer::None,
                      0,     false,     cause,  slot_ * s.timing.length};
    high_ = std::max(high_, next_);
    lastSlot_ = slot_;
    ++counts_.sent;
    sent_.Reach(high_);
    sent_[block].timerFrom = slot_;
    // B takes only the block it expects; after a corrupted one it drops everything, without an
    // answer, until that one comes again, but for an intact copy it answers while not dropping.
    if (s.NameOf(block) == s.NameOf(expected_)) {
        if (intact) {
            const bool rightly = block == rightly_;
            sent.fate = rightly ? Fate::Delivered : Fate::Misdelivered;
            rightly_ += rightly;
            counts_.misdelivered += !rightly;
            ++counts_.delivered;
            ++expected_;
            dropping_ = false;
            sent.answer = Answer::Receipt;
        } else {
            sent.fate = Fate::ReRequested;
            ++counts_.rerequests;
            dropping_ = true;
            sent.answer = Answer::ReRequest;
        }
    } else {
        ++counts_.discarded;
        if (!dropping_ && intact)
            sent.answer = Answer::Receipt;
    }
    if (sent.answer != Answer::None) {
        const std::int64_t name = s.NameOf(expected_);
        sent.named = s.Named(name);
        sent.answerLost = !answers_.Arrives();
        if (sent.answerLost)
            ++counts_.lost;
        else
            onItsWay_.push_back({slot_ + 1 + s.timing.lag, slot_, name, sent.answer == Answer::Receipt});
    }
    ++slot_;
    Prepare();
    return sent;
}

std::int64_t GoBackProtocol::Fold(Verdicts verdicts, std::int64_t limit)
{
    return FoldByTransmitting(*this, verdicts, limit);
}

MethodCounts GoBackProtocol::Counts() const noexcept
{
    MethodCounts counts = counts_;
    const std::int64_t slot = Done() ? toldAt_ : lastSlot_;
    counts.time = slot >= 0 ? settings_.timing.AnswerTime(Method::GoBack, slot) : 0;
    return counts;
}

// --- selective ----------------------------------------------------------------------------

SelectiveProtocol::SelectiveProtocol(const ProtocolSettings& settings, AnswerLine& answers)
    : settings_(settings), answers_(answers)
{
    Prepare();
}

bool SelectiveProtocol::KnownDelivered(std::int64_t block) const noexcept
{
    return block < base_ || (block < sent_.End() && sent_[block].delivered);
}

bool SelectiveProtocol::Received(std::int64_t block) const noexcept
{
    return block < expected_ || (block < received_.End() && received_[block]);
}

std::vector<std::int64_t> SelectiveProtocol::Queue() const
{
    std::vector<std::int64_t> blocks;
    queue_.ForEach([&](const Queued& queued) {
        if (!KnownDelivered(queued.block))
            blocks.push_back(queued.block);
    });
    return blocks;
}

std::optional<std::int64_t> SelectiveProtocol::BlockNamed(std::int64_t name) const
{
    for (std::int64_t block = FirstNamed(settings_, name, base_); block < next_;
         block += std::max<std::int64_t>(settings_.modulo, 1)) {
        if (!sent_[block].delivered)
            return block;
        if (settings_.modulo == 0)
            break;
    }
    return std::nullopt;
}

std::optional<std::int64_t> SelectiveProtocol::TakenFor(std::int64_t name) const
{
    const std::int64_t end = settings_.window == 0 ? kNever : expected_ + settings_.window;
    for (std::int64_t block = FirstNamed(settings_, name, expected_); block < end;
         block += std::max<std::int64_t>(settings_.modulo, 1)) {
        if (!Received(block))
            return block;
        if (settings_.modulo == 0)
            break;
    }
    return std::nullopt;
}

void SelectiveProtocol::Enqueue(std::int64_t block, Cause cause)
{
    if (!sent_[block].queued) {
        sent_[block].queued = true;
        queue_.push_back({block, cause});
    }
}

void SelectiveProtocol::Read(const AnswerOnItsWay& answer)
{
    // A receipt and a re-request name the block itself.
    const std::optional<std::int64_t> block = BlockNamed(answer.name);
    if (!block)
        return;
    Outstanding& outstanding = sent_[*block];
    outstanding.timerFrom = -1;
    if (!answer.receipt) {
        Enqueue(*block, Cause::Again);
        return;
    }
    outstanding.delivered = true;
    while (base_ < next_ && sent_[base_].delivered)
        ++base_;
    sent_.Drop(base_);
    if (Done())
        toldAt_ = answer.from;
}

void SelectiveProtocol::Prepare()
{
    const ProtocolSettings& s = settings_;
    for (;;) {
        while (!onItsWay_.empty() && onItsWay_.front().slot == slot_) {
            Read(onItsWay_.front()); // in place: reading leaves the answers on their way alone
            onItsWay_.pop_front();
            if (Done())
                return;
        }
        const auto running = [this](const TimerDue& due) {
            return !KnownDelivered(due.block) && sent_[due.block].timerFrom == due.from;
        };
        while (!timers_.empty() && timers_.front().slot == slot_) {
            const TimerDue due = timers_.front();
            timers_.pop_front();
            if (running(due)) {
                ++counts_.timeouts;
                sent_[due.block].timerFrom = -1;
                Enqueue(due.block, Cause::Timer);
            }
        }
        // The block that joined the queue first, a block known delivered never; else a new one.
        while (!queue_.empty() && KnownDelivered(queue_.front().block))
            queue_.pop_front();
        if (!queue_.empty()) {
            sending_ = queue_.front();
            queue_.pop_front();
            sent_[sending_->block].queued = false;
            return;
        }
        if (next_ < s.blocks && (s.window == 0 || next_ - base_ < s.window)) {
            sending_ = Queued{next_, Cause::New};
            return;
        }
        while (!timers_.empty() && !running(timers_.front()))
            timers_.pop_front();
        const std::int64_t answerAt = onItsWay_.empty() ? kNever : onItsWay_.front().slot;
        const std::int64_t timerAt = timers_.empty() ? kNever : timers_.front().slot;
        if (std::min(answerAt, timerAt) == kNever) {
            stuck_ = true;
            return;
        }
        slot_ = std::min(answerAt, timerAt);
    }
}

Transmission SelectiveProtocol::Transmit(bool intact)
{
    const ProtocolSettings& s = settings_;
    const Queued sending = *sending_;
    const std::int64_t block = sending.block;
    if (sending.cause == Cause::New)
        ++next_;
    const std::int64_t name = s.NameOf(block);
    Transmission sent{
        slot_,         block + 1, intact,        Fate::ReRequested,      intact ? Answer::Receipt : Answer::ReRequest,
        s.Named(name), false,     sending.cause, slot_ * s.timing.length};
    lastSlot_ = slot_;
    ++counts_.sent;
    sent_.Reach(next_);
    sent_[block].timerFrom = slot_;
    // B takes an intact block for the smallest in its window by that name not yet received, and
    // drops it as a copy when there is none; it receipts either, and asks again for a corrupted one.
    if (!intact) {
        ++counts_.rerequests;
    } else if (const std::optional<std::int64_t> taken = TakenFor(name)) {
        received_.Drop(expected_);
        received_.Reach(*taken + 1);
        received_[*taken] = true;
        while (Received(expected_))
            ++expected_;
        received_.Drop(expected_);
        ++counts_.delivered;
        sent.fate = *taken == block ? Fate::Delivered : Fate::Misdelivered;
        counts_.misdelivered += *taken != block;
    } else {
        sent.fate = Fate::Discarded;
        ++counts_.discarded;
    }
    sent.answerLost = !answers_.Arrives();
    if (sent.answerLost)
        ++counts_.lost;
    else
        onItsWay_.push_back({slot_ + 1 + s.timing.lag, slot_, name, intact});
    // A timer runs out only if nothing stops it first. When its block's own answer arrives by then
    // (an unlimited numbering names the block itself, and g >= h), it stops the timer: such a
    // timer is not kept at all.
    if (s.timer && (sent.answerLost || s.modulo != 0 || s.timerSlots < s.timing.lag))
        timers_.push_back({slot_ + 1 + s.timerSlots, block, slot_});
    ++slot_;
    Prepare();
    return sent;
}

std::int64_t SelectiveProtocol::Fold(Verdicts verdicts, std::int64_t limit)
{
    return FoldByTransmitting(*this, verdicts, limit);
}

MethodCounts SelectiveProtocol::Counts() const noexcept
{
    MethodCounts counts = counts_;
    const std::int64_t slot = Done() ? toldAt_ : lastSlot_;
    counts.time = slot >= 0 ? settings_.timing.AnswerTime(Method::Selective, slot) : 0;
    return counts;
}

} // namespace sim
