// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain loop of one rule's draws, the yardstick of the engine's speed: Rand31 remainders
// against p - 8, or the demonstration's Rand15 remainders against p - 7, one after another.

#include "sim/base/Random.h"
#include "sim/method/Exchange.h"

#include <cstdint>

namespace bench {

// Whether a block of `draws` draws from `generator` has a corrupted character.
template <sim::Mode M>
inline bool BareBlockCorrupted(sim::Generator& generator, std::int32_t p, std::int64_t draws)
{
    const std::int32_t divisor = p + 1;
    const std::int32_t threshold = p - (M == sim::Mode::Demonstration ? 7 : 8);
    bool corrupted = false;
    for (std::int64_t j = 0; j < draws; ++j) {
        const std::int32_t value =
            M == sim::Mode::Demonstration ? generator.Rand15() % divisor : generator.RandomN(divisor);
        corrupted |= value >= threshold;
    }
    return corrupted;
}

} // namespace bench
