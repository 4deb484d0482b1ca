// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Shortest.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace sim {

std::string Shortest(double value)
{
    if (std::abs(value) < 0x1p53 && value == std::trunc(value))
        return std::to_string(static_cast<std::int64_t>(value));
    std::array<char, 32> text{};
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
}

} // namespace sim
