// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers in files that programs read back: the shortest text that reads back as the same
// double, and a whole number below 2^53 as an integer, which every reader takes for one. The sweep's CSV and JSON and
// the lab's journal write their numbers so.
#include <string>

namespace sim {

std::string Shortest(double value);

} // namespace sim
