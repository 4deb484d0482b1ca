// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The channel's corruption rule: one random draw per character, and a character corrupted when
// its draw reaches the mode's threshold. Every view of a run and every method draws through it,
// so a transmission's verdict is the same whoever asks.

#include "sim/base/Jump.h"
#include "sim/base/Random.h"
#include "sim/base/Wrap.h"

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

    // One transmission of `draws` characters: every character draws, whatever came before, so
    // the generator moves the same for every verdict. True when a character was corrupted.
    template <Mode M>
    bool CorruptsAny(Generator& generator, std::int64_t draws) const noexcept
    {
        bool corrupted = false;
        for (std::int64_t j = 0; j < draws; ++j)
            corrupted |= Corrupts<M>(generator);
        return corrupted;
    }

    bool CorruptsAny(Generator& generator, std::int64_t draws) const noexcept
    {
        return mode == Mode::Demonstration ? CorruptsAny<Mode::Demonstration>(generator, draws)
                                           : CorruptsAny<Mode::Experiment>(generator, draws);
    }
};

} // namespace sim
