// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text to a signed 32-bit integer, with the rules of the inputs of the main window:
// leading blanks, then either an optional sign and decimal digits within the 32-bit range, or a
// hexadecimal number of at most 32 bits after "$", "x", "X", "0x" or "0X" (taken as a bit
// pattern, so "$FFFFFFFF" is -1). Nothing may follow. Anything else raises
// "'<text>' is not a valid integer value".

#include <cstdint>
#include <optional>
#include <string_view>

namespace sim {

std::int32_t StrToInt(std::u16string_view text);

enum class Input : std::uint8_t { BlockCount, ErrorParameter, DataLength }; // NEdit, pComboBox, kEdit

inline constexpr std::int32_t kMaxDataLength = 1000000;

// An input's text as a value: StrToInt, and for k the upper bound of 1000000.
std::int32_t ConvertInput(Input input, std::u16string_view text);

// A plain decimal 64-bit integer: an optional minus sign and decimal digits, with nothing before,
// between or after them ("+5", " 5", "5 " and "0x5" are not). None for any other text and for a
// value past 64 bits. The runner reads its 64-bit options with it, and the lab its seed and R.
std::optional<std::int64_t> ReadInt64(std::string_view text) noexcept;
std::optional<std::int64_t> ReadInt64(std::u16string_view text);

} // namespace sim
