// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decision feedback on a line with time: three methods over one stream of verdicts.
//
// Every transmission of a block makes the same L = k + 6 draws of the mode's rule, in the order
// of transmission, so the verdicts of successive transmissions are one stream, the same for
// every method; a method decides only what each transmission carries and what its verdict does.
// An answer (receipt or re-request) needs the round trip R after its block has left the line.
//
//   wait       A sends a block and waits for its answer: every transmission costs L + R.
//   goback     A sends in every slot of L character times; B takes only the block it expects, and
//              after a corrupted one drops the blocks that follow until A, told by the re-request
//              h = ceil(R / L) slots later, goes back and sends it again.
//   selective  A sends in every slot; B answers every block; a re-requested block is sent again
//              as soon as A knows of it, new blocks otherwise.
//
// With R = 0 all three are the window's stop-and-wait run, transmission for transmission.
//
// Each method is a small state machine (Wait, GoBack, Selective below) with two ways in:
// Transmit takes one verdict and says what that transmission was, for whatever shows a run
// transmission by transmission; Fold takes a run of verdicts as the engine's crew judged them
// (a bit for each, set when intact) and consumes as many as the run takes, at the cost of a few
// bit operations per word where the method allows.

#include <cstdint>
#include <optional>
#include <string_view>

namespace sim {

enum class Method : std::uint8_t { Wait, GoBack, Selective };

inline constexpr Method kMethods[] = {Method::Wait, Method::GoBack, Method::Selective};

std::string_view MethodName(Method method) noexcept; // "wait", "goback", "selective"
std::optional<Method> MethodNamed(std::string_view name) noexcept;

// The largest round trip a run takes, in character times.
inline constexpr std::int64_t kMaxDelay = 1'000'000'000'000;

// Time on the line, and how each method spends it. The continuous methods cut the line into
// slots of L character times: the block sent in slot t leaves the line at (t + 1)·L and its
// answer reaches A at (t + 1)·L + R, so A can act on it from slot t + 1 + h on. Wait's slot is
// its step: a block and the wait for its answer, L + R.
struct LineTiming {
    std::int64_t length = 0; // L: the characters of a block, one character time each
    std::int64_t delay = 0;  // R: the round trip
    std::int64_t lag = 0;    // h = ceil(R / L); 0 when R is 0

    // Precondition: k >= 0 (so L >= 6), 0 <= R <= kMaxDelay. The window's own run (R = 0) also
    // takes any k; then L may be 0 or less and is taken as DrawCount(k).
    static LineTiming For(std::int32_t k, std::int64_t delay) noexcept;

    constexpr std::int64_t SlotTime(Method method) const noexcept
    {
        return method == Method::Wait ? length + delay : length;
    }
    // When the transmission of slot t leaves A, and when A holds its answer.
    constexpr std::int64_t SentAt(Method method, std::int64_t slot) const noexcept { return slot * SlotTime(method); }
    constexpr std::int64_t AnswerTime(Method method, std::int64_t slot) const noexcept
    {
        return SentAt(method, slot) + length + delay;
    }
};

// What B did with a transmission: took it as the block it expected (delivered; misdelivered when it
// was in truth another block), asked for it again, or dropped it.
enum class Fate : std::uint8_t { Delivered, ReRequested, Discarded, Misdelivered };
// What B answered, if anything.
enum class Answer : std::uint8_t { None, Receipt, ReRequest };
// Why A sent it: a block's first transmission; again after a re-request (go-back: the first block
// it goes back to); after its timer ran out (go-back: the first block it goes back to); go-back's
// following blocks sent again.
enum class Cause : std::uint8_t { New, Again, Timer, Back };

std::string_view FateName(Fate fate) noexcept;       // "delivered", "rerequested", "discarded", "misdelivered"
std::string_view AnswerName(Answer answer) noexcept; // "none", "receipt", "rerequest"
std::string_view CauseName(Cause cause) noexcept;    // "new", "again", "timer", "back"

// One transmission as the line saw it. For wait, the slot is the step's number.
struct Transmission {
    std::int64_t slot = 0;
    std::int64_t block = 0; // from 1
    bool intact = false;
    Fate fate = Fate::Delivered;
    Answer answer = Answer::None;
    // What the answer names: the block's residue when the blocks are numbered modulo M, otherwise
    // the block's own number from 1 (wait's and go-back's answers name the block B expects next).
    std::int64_t named = 0;
    bool answerLost = false;
    Cause cause = Cause::New;
    std::int64_t start = 0; // when it leaves A, in character times

    friend bool operator==(const Transmission&, const Transmission&) = default;
};

struct MethodCounts {
    std::int64_t delivered = 0; // blocks B took, misdelivered ones included
    std::int64_t rerequests = 0;
    std::int64_t sent = 0;
    std::int64_t discarded = 0;
    std::int64_t time = 0; // when A holds the answer to the last transmission, in character times
    std::int64_t misdelivered = 0;
    std::int64_t lost = 0;     // answers
    std::int64_t timeouts = 0; // timers that ran out

    friend bool operator==(const MethodCounts&, const MethodCounts&) = default;
};

// Verdicts of consecutive transmissions: bit i of words[i / 64] set when transmission i arrived
// intact. Bits from `count` on are not looked at.
struct Verdicts {
    const std::uint64_t* words = nullptr;
    std::int64_t count = 0;

    bool Intact(std::int64_t i) const noexcept { return (words[i >> 6] >> (i & 63)) & 1u; }
};

} // namespace sim
