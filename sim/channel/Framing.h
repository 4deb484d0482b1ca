// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A block on the line: "ФАА", the sequence digit, k data characters and "КК". Each of its
// characters makes one draw of the corruption rule, so its length is also its draws.

#include <cstdint>

namespace sim {

// The characters around the data: "ФАА", the sequence digit and "КК".
inline constexpr std::int32_t kFraming = 6;

// The number of characters that get a draw: k + 6, none when that is not positive.
constexpr std::int64_t DrawCount(std::int32_t k) noexcept
{
    const std::int64_t n = std::int64_t{k} + kFraming;
    return n > 0 ? n : 0;
}

} // namespace sim
