// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts are UTF-16 inside the simulator: every character of a block is one code unit, so a
// block's length is its character count ("ФАА1ИИИИИКК" is 11). UTF-8 is for the outside world
// (exception messages, the command line, files).

#include <string>
#include <string_view>

namespace sim {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text); // malformed bytes become U+FFFD

} // namespace sim
