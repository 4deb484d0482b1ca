// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers in files that programs read back: the shortest text that reads back as the same
// double, and a whole number below 2^53 as an integer, which every reader takes for one. The sweep's CSV and JSON and
// the lab's journal write their numbers so.
#include <optional>
#include <string>
#include <string_view>

namespace sim {

std::string Shortest(double value);
// Such a text read back, as from_chars reads it: the whole text is the number, with no blank or
// plus before it; none for any other text.
std::optional<double> ReadShortest(std::string_view text);

} // namespace sim
