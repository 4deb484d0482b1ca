// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One exchange of a block between Station A and Station B.
//
// A block is "ФАА", the sequence digit (Nrec mod 3) + 1, k copies of "И" and "КК". Each of its
// first k + 6 characters gets one random draw and is corrupted when the draw reaches the mode's
// threshold; any corruption makes Station B re-request the block, otherwise it acknowledges it.
//
// The step does not build texts. It hands its sink a BlockTrace, which holds what the row group
// needs to be drawn (the generator state before the block's draws included), and RenderBlock
// turns that into the six cell texts only where somebody is going to look at them.

#include "sim/base/Jump.h"
#include "sim/base/Random.h"
#include "sim/base/Wrap.h"
#include "sim/method/RunRecord.h"

#include <algorithm>
#include <cstdint>

namespace sim {

// The window's two modes, as its radio buttons and the runner's --mode name them. Pacing is run
// control's business; inside the core a mode only picks the corruption rule below.
enum class Mode : std::uint8_t { Demonstration, Experiment };

// What differs between the modes: the draw and the threshold. Demonstration draws
// Rand15() mod (p + 1) against p - 7; the experiment draws RandomN(p + 1) against p - 8.
// A divisor of 0 (p = -1) makes every draw 0 in both modes. The comparison is the sign of the
// wrapped difference value - threshold, as 32-bit arithmetic defines it.
struct CorruptionRule {
    Mode mode;
    std::int32_t divisor;
    std::int32_t threshold;

    static constexpr CorruptionRule For(Mode mode, std::int32_t p) noexcept
    {
        return {mode, WrapAdd(p, 1), WrapSub(p, mode == Mode::Demonstration ? 7 : 8)};
    }

    template <Mode M>
    std::int32_t Draw(Generator& generator) const noexcept
    {
        return M == Mode::Demonstration ? SignedMod(generator.Rand15(), divisor) : generator.RandomN(divisor);
    }

    constexpr bool Hits(std::int32_t value) const noexcept { return WrapSub(value, threshold) >= 0; }

    // What one draw does to the generator's state: a Rand15 step, a Rand31 step, or nothing for
    // RandomN(0).
    constexpr Leap Step() const noexcept
    {
        if (mode == Mode::Demonstration)
            return kRand15Leap;
        return divisor == 0 ? Leap{} : kRand31Leap;
    }

    // How many remainders a draw can take: |p + 1|, and 1 for p = -1, whose draws are all 0.
    constexpr std::int64_t Remainders() const noexcept
    {
        return divisor == 0 ? 1 : divisor < 0 ? -std::int64_t{divisor} : divisor;
    }

    // The values from 0 to `largest` (below 2^31) that Hits: the wrapped comparison makes them
    // one interval [lo, hi], empty when lo > hi.
    struct Interval {
        std::int64_t lo;
        std::int64_t hi;
        constexpr std::int64_t Count() const noexcept { return hi >= lo ? hi - lo + 1 : 0; }
    };
    constexpr Interval HitsAmong(std::int64_t largest) const noexcept
    {
        if (threshold >= 0)
            return {threshold, largest};
        // value - threshold stays below 2^31 only up to INT32_MAX + threshold.
        return {0, std::min<std::int64_t>(largest, std::int64_t{INT32_MAX} + threshold)};
    }

    // The largest value a draw can take; it takes every value from 0 up to it, since both
    // generators run through all their states. Demonstration draws are Rand15 remainders, so
    // they stay below 32768 whatever the divisor.
    constexpr std::int64_t LargestDraw() const noexcept
    {
        const std::int64_t largestRandom = mode == Mode::Demonstration ? 32767 : 2147483647;
        return std::min(Remainders() - 1, largestRandom);
    }

    template <Mode M>
    bool Corrupts(Generator& generator) const noexcept
    {
        return Hits(Draw<M>(generator));
    }

    bool Corrupts(Generator& generator) const noexcept
    {
        return mode == Mode::Demonstration ? Corrupts<Mode::Demonstration>(generator)
                                           : Corrupts<Mode::Experiment>(generator);
    }
};

// The characters around the data: "ФАА", the sequence digit and "КК".
inline constexpr std::int32_t kFraming = 6;

// The number of characters that get a draw: k + 6, none when that is not positive.
constexpr std::int64_t DrawCount(std::int32_t k) noexcept
{
    const std::int64_t n = std::int64_t{k} + kFraming;
    return n > 0 ? n : 0;
}

// True when no block can ever arrive intact, so that a run never ends: every block gets draws
// and every value that a draw can take corrupts its character.
constexpr bool NeverDelivers(Mode mode, std::int32_t k, std::int32_t p) noexcept
{
    if (DrawCount(k) == 0)
        return false; // no draw, so every block is acknowledged
    const CorruptionRule rule = CorruptionRule::For(mode, p);
    const std::int64_t largest = rule.LargestDraw();
    return rule.HitsAmong(largest).Count() == largest + 1;
}

// Everything a row group shows of one exchange.
struct BlockTrace {
    Mode mode = Mode::Demonstration;
    std::int32_t k = 0;
    std::int32_t p = 0;
    bool repeat = false;    // the source gave no new data: the previous block was re-requested
    char16_t digit = u'1';  // the sequence digit
    bool corrupted = false; // Station B's verdict: true for "Запрос"
    RandomState draws;      // the generator state before the block's first draw

    friend bool operator==(const BlockTrace&, const BlockTrace&) = default;
};

// The exchange that follows `delivered` receipts of the run in `record`: its sequence digit is
// (delivered mod 3) + 1, so a repeat, which follows the same receipts, carries its block's digit.
// `repeat` is the verdict on the block before; `draws` the generator state before its draws.
BlockTrace MakeBlockTrace(Mode mode, const RunRecord& record, std::int64_t delivered, bool repeat, RandomState draws,
                          bool corrupted);

// Where the step and the engine report the exchanges they make, for whatever view shows them.
class TraceSink {
public:
    // The exchange of step number `step` (the record's StepNo when it began), which places it:
    // the station table in its row group, a view of many exchanges on its time line. The step
    // reports every exchange it makes; the engine only its last ones (EngineOptions::recent,
    // oldest first), and may report a step again, with the same exchange.
    virtual void Show(std::int64_t step, const BlockTrace& block) = 0;

protected:
    ~TraceSink() = default;
};

// Precondition: the caller has found Nrec < N. Draws from the calling thread's generator.
void ExchangeStep(RunRecord& record, Mode mode, TraceSink& sink);

} // namespace sim
