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

} // namespace sim
