// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 32-bit arithmetic that the exchange rules define as wrapping around. Signed overflow is
// undefined in C++, so the sums go through the unsigned type and come back as two's complement:
// p + 1 for p = 2147483647 is -2147483648, p - 8 for p = -2147483648 is 2147483640.

#include <cstdint>

namespace sim {

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The remainder of a non-negative dividend in signed 32-bit division. A divisor of 0 yields 0:
// the draws treat "mod 0" as the value 0 rather than a fault.
constexpr std::int32_t SignedMod(std::int32_t value, std::int32_t divisor) noexcept
{
    // value is never negative here, so value % -2147483648 (= value) and % -1 (= 0) are defined.
    return divisor == 0 ? 0 : value % divisor;
}

} // namespace sim
