// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three methods' state machines (see Method.h). Each counts one run of `blocks` blocks on
// a line of the given timing; the verdicts come from outside, in order of transmission.
//
// A run is made either transmission by transmission (Transmit) or by folding runs of verdicts
// (Fold): both give the same counts, but only Transmit knows which block each retransmission
// carries, so a run that a view shows block by block uses Transmit throughout.

#include "sim/base/Random.h"
#include "sim/channel/Rule.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"
#include "sim/method/Protocols.h"

#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

namespace sim {

class WaitMethod {
public:
    WaitMethod(std::int64_t blocks, LineTiming timing) noexcept : blocks_(blocks), timing_(timing) {}

    // Stop-and-wait's rule, which the window's step follows too: an intact block is delivered and
    // receipted, a corrupted one re-requested.
    static constexpr Fate Judge(bool intact) noexcept { return intact ? Fate::Delivered : Fate::ReRequested; }

    bool Done() const noexcept { return delivered_ >= blocks_; }
    bool Stuck() const noexcept { return false; } // every answer comes on the ideal line
    // Precondition for both: !Done().
    Transmission Transmit(bool intact) noexcept;
    std::int64_t Fold(Verdicts verdicts, std::int64_t limit) noexcept;
    MethodCounts Counts() const noexcept;

private:
    std::int64_t blocks_;
    LineTiming timing_;
    std::int64_t delivered_ = 0;
    std::int64_t sent_ = 0;
    bool again_ = false; // the last transmission was re-requested: its block goes again
};

class GoBackMethod {
public:
    GoBackMethod(std::int64_t blocks, LineTiming timing) noexcept : blocks_(blocks), timing_(timing) {}

    bool Done() const noexcept { return expected_ > blocks_; }
    bool Stuck() const noexcept { return false; }
    Transmission Transmit(bool intact) noexcept;
    std::int64_t Fold(Verdicts verdicts, std::int64_t limit) noexcept;
    MethodCounts Counts() const noexcept;

private:
    void Judged(bool intact) noexcept;
    // Why A sends `block` now, for a log: its first time, the block it went back to, or one after.
    Cause CauseOf(std::int64_t block) noexcept;

    std::int64_t blocks_;
    LineTiming timing_;
    std::int64_t expected_ = 1; // the block B waits for, and so A's next judged transmission
    std::int64_t slot_ = 0;     // the slot of the next transmission
    std::int64_t lastSlot_ = -1;
    std::int64_t sent_ = 0;
    std::int64_t rerequests_ = 0;
    std::int64_t discarded_ = 0;
    // After a corrupted block: the transmissions B drops until A goes back, the first block
    // they carry, and the slot in which A sends the re-requested block again.
    std::int64_t dropsLeft_ = 0;
    std::int64_t dropBlock_ = 0;
    std::int64_t backSlot_ = 0;
    std::int64_t highest_ = 0; // the highest block sent, for the log's causes
    bool back_ = false;        // the next judged transmission is the block A went back to
};

class SelectiveMethod {
public:
    SelectiveMethod(std::int64_t blocks, LineTiming timing) noexcept : blocks_(blocks), timing_(timing) {}

    bool Done() const noexcept { return delivered_ >= blocks_; }
    bool Stuck() const noexcept { return false; }
    Transmission Transmit(bool intact); // these two keep a list of the blocks to send again
    std::int64_t Fold(Verdicts verdicts, std::int64_t limit);
    MethodCounts Counts() const noexcept;

private:
    // The corrupted transmissions of recent slots, a bit a slot, for the fold while A still
    // has new blocks: then every slot carries a transmission and only counts matter.
    class RecentSlots {
    public:
        void Append(std::uint64_t bits, int count); // bits of slots End(), End() + 1, ...
        std::int64_t Count(std::int64_t from, std::int64_t to) const noexcept;
        bool Get(std::int64_t slot) const noexcept;
        void DropBefore(std::int64_t slot) noexcept;
        std::int64_t End() const noexcept { return end_; }
        std::int64_t Begin() const noexcept { return firstWord_ * 64; }

    private:
        std::uint64_t& Word(std::int64_t word) noexcept { return words_[static_cast<std::size_t>(word) & mask_]; }
        std::uint64_t Word(std::int64_t word) const noexcept { return words_[static_cast<std::size_t>(word) & mask_]; }

        // A ring of words: word w (slots 64w to 64w + 63) in words_[w mod size], for the words
        // from firstWord_ to the one that holds End() - 1; it doubles when they do not fit.
        std::vector<std::uint64_t> words_ = std::vector<std::uint64_t>(4);
        std::size_t mask_ = 3;
        std::int64_t firstWord_ = 0;
        std::int64_t end_ = 0;
    };

    struct Pending {
        std::int64_t slot; // of the corrupted transmission; A sends its block again h + 1 slots on
        std::int64_t block;
    };

    std::int64_t FoldWhileNew(Verdicts verdicts, std::int64_t from, std::int64_t to);
    void ToPending();
    // The next transmission's slot and block, passing over idle slots.
    Pending Next() const noexcept;
    Transmission Sent(Pending next, bool intact);

    std::int64_t blocks_;
    LineTiming timing_;
    std::int64_t newSent_ = 0; // new blocks sent: blocks 1 to newSent_
    std::int64_t delivered_ = 0;
    std::int64_t slot_ = 0;
    std::int64_t lastSlot_ = -1;
    std::int64_t sent_ = 0;
    std::int64_t rerequests_ = 0;
    RecentSlots recent_;          // used by the fold until A's new blocks are all sent
    bool recentInUse_ = false;    // recent_ holds the corrupted slots, pending_ is empty
    std::deque<Pending> pending_; // re-requested blocks not yet sent again, oldest first
};

// Any of the three, for code that picks the method at run time (std::visit): on the ideal line,
// or with the protocol's mechanics, whose stations take the answers from `answers`, which must
// outlive the method.
using AnyMethod =
    std::variant<WaitMethod, GoBackMethod, SelectiveMethod, WaitProtocol, GoBackProtocol, SelectiveProtocol>;
AnyMethod MakeMethod(Method method, std::int64_t blocks, LineTiming timing);
AnyMethod MakeMethod(Method method, std::int64_t blocks, LineTiming timing, const Mechanics& mechanics,
                     AnswerLine& answers);
// The stations of the mechanics whatever the settings, for a run that may be given chosen faults
// as it goes.
AnyMethod MakeProtocol(Method method, std::int64_t blocks, LineTiming timing, const Mechanics& mechanics,
                       AnswerLine& answers);

} // namespace sim
