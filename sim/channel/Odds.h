// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the channel does to a block on average: q, the share of draws that corrupt a character,
// exact for each mode's rule; P, the chance that a block arrives intact; whether one ever can;
// and how many of its draws a verdict needs to look at.

#include "sim/channel/Framing.h"
#include "sim/channel/Rule.h"

#include <cstdint>

namespace sim {

// Of `values` equally likely draws, `hits` corrupt their character.
struct HitShare {
    std::int64_t hits = 0;
    std::int64_t values = 1;

    double Value() const noexcept { return static_cast<double>(hits) / static_cast<double>(values); }
};

// q exactly as the mode's step applies it: the share of the generator's equally likely values
// (the 32768 of Rand15, the 2^31 of Rand31) whose remainder modulo |p + 1| corrupts. It is near
// 8/(p + 1) or 9/(p + 1), and exactly that only when p + 1 divides the values' count: the
// remainders that come once more often in the last, partial cycle are the low ones. (RandomN(0)
// is 0 without a draw, as every remainder modulo 1 is.)
HitShare CorruptionShare(Mode mode, std::int32_t p);

// P, the probability that a block of data length k arrives intact.
double IntactShare(double q, std::int32_t k);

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

// The draws of `positions` characters, each corrupted with chance q, up to and with the first
// corrupted one, on average: 1 + (1 - q) + ... + (1 - q)^(positions - 1). A verdict is known
// there, and the rest of the draws only move the generator; with q = 0 it is known without a
// draw.
double ExpectedDrawsLookedAt(double q, std::int64_t positions);

} // namespace sim
