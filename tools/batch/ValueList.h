// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of a list option of the sweep command: --k, --p and --delay, and --method.

#include "sim/method/Method.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace batch {

// Items "a" or "from:to[:step]" (step 1 by default) separated by commas, each value read by
// `read`. Throws std::invalid_argument naming the fault: an empty item, a reversed range, a step
// that is not positive, more than sweep::kMaxCombinations values.
// Made for std::int32_t (--k, --p) and std::int64_t (--delay).
template <typename T>
std::vector<T> ParseList(std::string_view text, T (*read)(std::string_view));

// Method names separated by commas, each once at most; throws std::invalid_argument naming a
// name that is none of the methods, or one given twice.
std::vector<sim::Method> ParseMethods(std::string_view text);

} // namespace batch
