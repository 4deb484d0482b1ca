// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text to a signed 32-bit integer, with the rules of the inputs of the main window:
// leading blanks, then either an optional sign and decimal digits within the 32-bit range, or a
// hexadecimal number of at most 32 bits after "$", "x", "X", "0x" or "0X" (taken as a bit
// pattern, so "$FFFFFFFF" is -1). Nothing may follow. Anything else raises
// "'<text>' is not a valid integer value".

#include <cstdint>
#include <string_view>

namespace sim {

std::int32_t StrToInt(std::u16string_view text);

enum class Input : std::uint8_t { BlockCount, ErrorParameter, DataLength }; // NEdit, pComboBox, kEdit

inline constexpr std::int32_t kMaxDataLength = 1000000;

// An input's text as a value: StrToInt, and for k the upper bound of 1000000.
std::int32_t ConvertInput(Input input, std::u16string_view text);

} // namespace sim
