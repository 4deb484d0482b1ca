// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Format.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace lab {
namespace {

// Widens ASCII text one character at a time. Russian writes the decimal point as a comma, so
// "3.14" becomes "3,14".
std::u16string Widened(std::string_view text, Language language)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text)
        wide.push_back(c == '.' && language == Language::Russian ? u',' : static_cast<char16_t>(c));
    return wide;
}

// Infinity and what is not a number, or none when the value is finite.
const char16_t* NotFinite(double value)
{
    // NaN, a value that is not derived, is written as the dash.
    if (std::isnan(value))
        return kNoValue;
    if (std::isinf(value))
        return value > 0 ? u"∞" : u"-∞";
    return nullptr;
}

} // namespace

std::u16string Whole(std::int64_t value)
{
    return Widened(std::to_string(value), Language::English);
}

std::u16string Fixed(double value, int decimals, Language language)
{
    if (const char16_t* text = NotFinite(value))
        return text;
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    // A value that rounds to zero is written without its sign.
    std::string_view written(text.data());
    // Example: -0.001 at two decimals prints "-0.00", which becomes "0.00".
    if (written.front() == '-' && written.find_first_not_of("-0.") == std::string_view::npos)
        written.remove_prefix(1);
    return Widened(written, language);
}

std::u16string Amount(double value, int decimals, Language language)
{
    // A value below 1e10 in size is written with fixed decimals. A larger one switches to six
    // significant digits so that it stays short.
    return std::abs(value) < 1e10 ? Fixed(value, decimals, language) : Significant(value, 6, language);
}

std::u16string Significant(double value, int digits, Language language)
{
    if (const char16_t* text = NotFinite(value))
        return text;
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*g", digits, value);
    const std::string_view written(text.data());
    // The exponent form of %g is rewritten: "1.5e+12" becomes "1.5·10^12". stoi drops the plus and
    // the leading zeros, so "e-05" gives -5.
    const std::size_t e = written.find('e');
    if (e == std::string_view::npos)
        return Widened(written, language);
    const int exponent = std::stoi(std::string(written.substr(e + 1)));
    return Widened(written.substr(0, e), language) + u"·10^" + Widened(std::to_string(exponent), language);
}

} // namespace lab
