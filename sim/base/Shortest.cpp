// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Shortest.h"

#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sim {

std::string Shortest(double value)
{
    if (std::abs(value) < 0x1p53 && value == std::trunc(value))
        return std::to_string(static_cast<std::int64_t>(value));
    std::array<char, 32> text{};
#if defined(__cpp_lib_to_chars)
    return {text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr};
#else
    // A library with no floating-point to_chars (Emscripten's libc++): the fewest significant
    // digits that read back. Below 2^53 printf writes them as to_chars does, fixed or with an
    // exponent; a whole number above it may come with an exponent where to_chars writes digits.
    for (int digits = 1;; ++digits) {
        std::snprintf(text.data(), text.size(), "%.*g", digits, value);
        if (digits == 17 || std::strtod(text.data(), nullptr) == value)
            return text.data();
    }
#endif
}

std::optional<double> ReadShortest(std::string_view text)
{
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
#else
    // strtod in its place, which would also take the blanks and the plus that from_chars refuses.
    const std::string copy(text);
    if (copy.empty() || std::isspace(static_cast<unsigned char>(copy.front())) || copy.front() == '+')
        return std::nullopt;
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
#endif
    return value;
}

} // namespace sim
