// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three methods with the protocol's mechanics (Mechanics.h): numbers modulo M, a window W, a
// return line that loses answers, a timer. Stations A and B follow the rules of the mechanics,
// one event after another: at the start of a slot A takes the answers that reach it, then the
// timers that run out, then sends; at the slot's end B takes the block and answers. Each machine
// is made ready for its next transmission as soon as the one before is taken, so that Done and
// Stuck are known before the next verdict is asked for.
//
// With every setting at its default each is exactly its method of Methods.h, transmission for
// transmission; those fold runs of verdicts, these take them one at a time (Fold only loops).

#include "sim/method/Answers.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// What the stations of a run use of its mechanics, the blocks numbered from 0 inside.
struct ProtocolSettings {
    std::int64_t blocks = 0;
    LineTiming timing;
    std::int64_t window = 0; // 0: unlimited
    std::int64_t modulo = 0; // 0: unlimited, a block's number is its own
    std::optional<std::int64_t> timer;
    std::int64_t timerSlots = 0; // g = ceil(T / L): every slot from a transmission's end until its timer runs out

    // Lemire's remainder without a division (fastmod), exact for blocks and numberings below 2^32,
    // which the runs' 32-bit N keep the blocks to: every transmission names a block or two.
    std::uint64_t reciprocal = 0; // ceil(2^64 / M), 0 where it would not be exact

    static ProtocolSettings Of(std::int64_t blocks, LineTiming timing, const Mechanics& mechanics);
    // The name a block goes by: its residue, or its number.
    std::int64_t NameOf(std::int64_t block) const noexcept
    {
        if (modulo == 0)
            return block;
        if (reciprocal == 0)
            return block % modulo;
        const std::uint64_t fraction = reciprocal * static_cast<std::uint64_t>(block);
        return static_cast<std::int64_t>(
            (static_cast<unsigned __int128>(fraction) * static_cast<std::uint64_t>(modulo)) >> 64);
    }
    // What a log writes of a name: the residue, or the number from 1.
    std::int64_t Named(std::int64_t name) const noexcept { return modulo > 0 ? name : name + 1; }
};

// A value for each block from `First()` on, as a ring that grows when it must: the blocks a
// station holds something of, which a window or a round trip keep few.
template <typename T>
class BlockRing {
public:
    std::int64_t First() const noexcept { return first_; }
    std::int64_t End() const noexcept { return first_ + size_; }
    T& operator[](std::int64_t block) noexcept { return items_[static_cast<std::size_t>(block) & mask_]; }
    const T& operator[](std::int64_t block) const noexcept { return items_[static_cast<std::size_t>(block) & mask_]; }
    // Makes room up to `end` (blocks after End() get a value-initialised T).
    void Reach(std::int64_t end)
    {
        if (End() < end)
            Grow(end);
    }
    // Lets the blocks before `first` go.
    void Drop(std::int64_t first) noexcept;

private:
    void Grow(std::int64_t end);

    std::vector<T> items_ = std::vector<T>(16);
    std::size_t mask_ = 15;
    std::int64_t first_ = 0;
    std::int64_t size_ = 0;
};

// A queue in a ring that grows when it must: the answers on their way and the timers running,
// each a few per slot at most, and held for a round trip or a timer's time.
template <typename T>
class Fifo {
public:
    bool empty() const noexcept { return size_ == 0; }
    const T& front() const noexcept { return items_[head_]; }
    void pop_front() noexcept
    {
        head_ = (head_ + 1) & mask_;
        --size_;
    }
    void push_back(const T& item)
    {
        if (size_ == items_.size())
            Widen();
        items_[(head_ + size_) & mask_] = item;
        ++size_;
    }
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (std::size_t i = 0; i < size_; ++i)
            visit(items_[(head_ + i) & mask_]);
    }

private:
    void Widen()
    {
        std::vector<T> wider(items_.size() * 2);
        for (std::size_t i = 0; i < size_; ++i)
            wider[i] = items_[(head_ + i) & mask_];
        items_ = std::move(wider);
        mask_ = items_.size() - 1;
        head_ = 0;
    }

    std::vector<T> items_ = std::vector<T>(16);
    std::size_t mask_ = 15;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

class WaitProtocol {
public:
    WaitProtocol(const ProtocolSettings& settings, AnswerLine& answers);

    bool Done() const noexcept { return block_ >= settings_.blocks; }
    bool Stuck() const noexcept { return stuck_; }
    Transmission Transmit(bool intact);
    std::int64_t Fold(Verdicts verdicts, std::int64_t limit);
    MethodCounts Counts() const noexcept;

    // The stations now: the block A holds, when A sends it next, and the block B expects.
    std::int64_t Held() const noexcept { return block_; }
    std::int64_t NextStart() const noexcept { return start_; }
    std::int64_t Expected() const noexcept { return expected_; }

private:
    ProtocolSettings settings_;
    AnswerLine& answers_;
    MethodCounts counts_;
    std::int64_t block_ = 0;    // A's
    std::int64_t start_ = 0;    // when A sends it
    Cause cause_ = Cause::New;  // why
    std::int64_t expected_ = 0; // B's
    std::int64_t rightly_ = 0;  // one past the last block B took rightly
    std::int64_t lastEnd_ = 0;  // the end of the last transmission
    bool stuck_ = false;
};

// What A keeps of a block it has sent and does not know delivered.
struct Outstanding {
    std::int64_t timerFrom = -1; // the slot of the transmission whose timer runs; -1: none runs
    bool delivered = false;      // selective: A knows it
    bool queued = false;         // selective: waits in the queue to be sent again
};

// An answer on its way back, and a timer that will run out, each at the start of a slot.
struct AnswerOnItsWay {
    std::int64_t slot; // that A takes it at
    std::int64_t from; // the slot of the transmission it answers
    std::int64_t name; // what it names
    bool receipt;
};
struct TimerDue {
    std::int64_t slot; // that it runs out at
    std::int64_t block;
    std::int64_t from; // the slot of the transmission that started it
};

class GoBackProtocol {
public:
    GoBackProtocol(const ProtocolSettings& settings, AnswerLine& answers);

    bool Done() const noexcept { return base_ >= settings_.blocks; }
    bool Stuck() const noexcept { return stuck_; }
    Transmission Transmit(bool intact);
    std::int64_t Fold(Verdicts verdicts, std::int64_t limit);
    MethodCounts Counts() const noexcept;

    std::int64_t Base() const noexcept { return base_; }
    std::int64_t Next() const noexcept { return next_; }
    std::int64_t NextStart() const noexcept { return slot_ * settings_.timing.length; }
    std::int64_t Expected() const noexcept { return expected_; }
    bool Dropping() const noexcept { return dropping_; }

private:
    // Makes A ready for its next transmission: slot by slot, what reaches A, then its timers,
    // until it can send; idle slots pass without a look until the next event.
    void Prepare();
    void Read(const AnswerOnItsWay& answer);
    void GoBackTo(std::int64_t block, Cause cause);

    ProtocolSettings settings_;
    AnswerLine& answers_;
    MethodCounts counts_;
    std::int64_t slot_ = 0; // of the next transmission, once prepared
    std::int64_t base_ = 0;
    std::int64_t next_ = 0;
    std::int64_t high_ = 0;              // one past the highest block sent
    std::optional<std::int64_t> backTo_; // the block A went back to, and why
    Cause backCause_ = Cause::Again;
    std::int64_t expected_ = 0;
    bool dropping_ = false;
    std::int64_t rightly_ = 0;
    std::int64_t lastSlot_ = -1;
    std::int64_t toldAt_ = -1;    // the slot of the answer that told A every block is delivered
    BlockRing<Outstanding> sent_; // timerFrom only: the slot of each block's last transmission
    Fifo<AnswerOnItsWay> onItsWay_;
    bool stuck_ = false;
};

class SelectiveProtocol {
public:
    SelectiveProtocol(const ProtocolSettings& settings, AnswerLine& answers);

    bool Done() const noexcept { return base_ >= settings_.blocks; }
    bool Stuck() const noexcept { return stuck_; }
    Transmission Transmit(bool intact);
    std::int64_t Fold(Verdicts verdicts, std::int64_t limit);
    MethodCounts Counts() const noexcept;

    std::int64_t Base() const noexcept { return base_; }
    std::int64_t Next() const noexcept { return next_; }
    std::int64_t NextStart() const noexcept { return slot_ * settings_.timing.length; }
    bool KnownDelivered(std::int64_t block) const noexcept;
    std::vector<std::int64_t> Queue() const;
    std::int64_t Expected() const noexcept { return expected_; }
    bool Received(std::int64_t block) const noexcept;

private:
    struct Queued {
        std::int64_t block;
        Cause cause;
    };

    void Prepare();
    void Read(const AnswerOnItsWay& answer);
    void Enqueue(std::int64_t block, Cause cause);
    // The block A means by `name`: the smallest from base, below high, not known delivered.
    std::optional<std::int64_t> BlockNamed(std::int64_t name) const;
    // The block B takes a block named `name` for: the smallest in its window not yet received.
    std::optional<std::int64_t> TakenFor(std::int64_t name) const;

    ProtocolSettings settings_;
    AnswerLine& answers_;
    MethodCounts counts_;
    std::int64_t slot_ = 0;
    std::int64_t base_ = 0;
    std::int64_t next_ = 0;
    std::optional<Queued> sending_; // the block A sends next, once prepared: from the queue or new
    std::int64_t expected_ = 0;
    std::int64_t lastSlot_ = -1;
    std::int64_t toldAt_ = -1;
    BlockRing<Outstanding> sent_;
    BlockRing<std::uint8_t> received_; // B's, from its expected block on
    Fifo<Queued> queue_;
    Fifo<AnswerOnItsWay> onItsWay_;
    Fifo<TimerDue> timers_;
    bool stuck_ = false;
};

} // namespace sim
