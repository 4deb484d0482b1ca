// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The corruption rule worked out from its words, for the tests to check the step, the runner and
// the sweep against: the mode's draw and threshold in 32-bit wrapping arithmetic, computed
// through 64-bit sums.

#include "sim/method/Exchange.h"

#include <cstdint>

namespace reference {

// Signed 32-bit results of 64-bit sums: the conversion wraps, as the rules' arithmetic does.
inline std::int32_t Wrapped(std::int64_t value)
{
    return static_cast<std::int32_t>(value);
}

// Whether a draw whose random value (Rand15 or Rand31) is `random` corrupts its character.
inline bool Corrupted(sim::Mode mode, std::int32_t p, std::int64_t random)
{
    const std::int64_t divisor = Wrapped(std::int64_t{p} + 1);
    const std::int64_t value = divisor == 0 ? 0 : random % divisor;
    const std::int32_t threshold = Wrapped(std::int64_t{p} - (mode == sim::Mode::Demonstration ? 7 : 8));
    return Wrapped(value - threshold) >= 0;
}

} // namespace reference
