// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/base/Convert.h"

#include "sim/base/Exception.h"

#include <charconv>
#include <optional>
#include <string>

namespace sim {
namespace {

std::optional<int> HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return std::nullopt;
}

// Accumulates in 64 bits and fails once the value passes 32 bits, so leading zeros are allowed:
// "000000001" is 1 but "100000000" fails.
std::optional<std::int32_t> ParseHex(std::u16string_view digits)
{
    // An empty text after a prefix, as in "$" or "0x", is not a number.
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char16_t c : digits) {
        auto digit = HexDigit(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(*digit);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // The bit pattern: "FFFFFFFF" gives 4294967295, which becomes -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseDecimal(std::u16string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative limit is one higher: "-2147483648" reads, and its magnitude, negated in 64
    // bits, fits the result.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> Parse(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    // Only spaces are skipped. A sign before "$" or "0x" leaves the text to ParseDecimal, which
    // refuses it: "-$5" fails at the "$".
    if (text.starts_with(u"0x") || text.starts_with(u"0X"))
        return ParseHex(text.substr(2));
    if (!text.empty() && (text.front() == u'$' || text.front() == u'x' || text.front() == u'X'))
        return ParseHex(text.substr(1));
    return ParseDecimal(text);
}

} // namespace

std::int32_t StrToInt(std::u16string_view text)
{
    if (auto value = Parse(text))
        return *value;
    throw Exception(u"'" + std::u16string(text) + u"' is not a valid integer value");
}

std::int32_t ConvertInput(Input input, std::u16string_view text)
{
    const std::int32_t value = StrToInt(text);
    // Only the data length has an upper bound here; a negative value of any input passes.
    if (input == Input::DataLength && value > kMaxDataLength)
        throw Exception(u"'" + std::u16string(text) +
                        u"' is out of range: the data field length may be at most 1000000");
    return value;
}

std::optional<std::int64_t> ReadInt64(std::string_view text) noexcept
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes a leading minus but not a plus or a blank, and reports a value past 64 bits
    // as an error.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ReadInt64(std::u16string_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t c : text) {
        // Checked before narrowing: a cast alone would turn U+0131 into the digit '1'.
        if (c > 0x7F)
            return std::nullopt; // no digit, no sign
        narrow.push_back(static_cast<char>(c));
    }
    return ReadInt64(narrow);
}

} // namespace sim
