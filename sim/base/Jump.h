// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Jumping the 64-bit generator ahead. One Rand31 step is the affine map S -> a*S + c (mod 2^64);
// n steps compose into another affine map, found by squaring in O(log n). This is what lets
// the experiment start any block's draws from the seed without making the draws before it.

#include "sim/base/Random.h"

#include <cstdint>

namespace sim {

struct Affine {
    std::uint64_t a = 1;
    std::uint64_t c = 0;

    constexpr std::uint64_t operator()(std::uint64_t s) const noexcept { return a * s + c; }
    // This map, then `next`.
    constexpr Affine Then(Affine next) const noexcept { return {next.a * a, next.a * c + next.c}; }
};

inline constexpr Affine kRand31Step{kRand31Multiplier, 1};
// Rand15's step s -> s * 22695477 + 1 (mod 2^32) of the low word. Taken modulo 2^64, its powers
// are right in their low 32 bits whatever the bits above: reduction modulo 2^32 keeps sums and
// products.
inline constexpr Affine kRand15Step{22695477u, 1u};

constexpr Affine Power(Affine step, std::uint64_t n) noexcept
{
    Affine result;
    while (n != 0) {
        if (n & 1)
            result = result.Then(step);
        step = step.Then(step);
        n >>= 1;
    }
    return result;
}

// A jump of the whole 64-bit state over draws of one generator: Rand31's draws change every bit
// of it, Rand15's only the low word, so the high word is kept.
struct Leap {
    Affine map;
    std::uint64_t moved = ~std::uint64_t{0}; // the bits of the state that the draws change

    constexpr std::uint64_t operator()(std::uint64_t state) const noexcept
    {
        return (map(state) & moved) | (state & ~moved);
    }
};

inline constexpr Leap kRand31Leap{kRand31Step};
inline constexpr Leap kRand15Leap{kRand15Step, 0xFFFFFFFFu};

constexpr Leap Power(Leap step, std::uint64_t n) noexcept
{
    return {Power(step.map, n), step.moved};
}

} // namespace sim
