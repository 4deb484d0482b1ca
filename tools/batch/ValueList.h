// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The values of a list option: the sweep's --k, --p, --delay and --method, and its settings
// --window, --modulo, --answer-p and --timeout; the run's chosen faults.

#include "sim/method/Method.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace batch {

// Items "a" or "from:to[:step]" (step 1 by default) separated by commas, each value read by
// `read`. Throws std::invalid_argument naming the fault: an empty item, a reversed range, a step
// that is not positive, more than sweep::kMaxCombinations values.
// Made for std::int32_t (--k, --p) and std::int64_t (--delay).
template <typename T>
std::vector<T> ParseList(std::string_view text, T (*read)(std::string_view));

// The same list in increasing order, each value once however often and wherever the list gives
// it: the chosen faults of --corrupt and --lose. Made for std::int64_t.
template <typename T>
std::vector<T> ParseSet(std::string_view text, T (*read)(std::string_view));

// A list of a setting whose default is no value at all: items as ParseList reads them, or the
// word none for the default, in the order given. Made for std::int32_t (--answer-p) and
// std::int64_t (--window, --modulo, --timeout).
template <typename T>
std::vector<std::optional<T>> ParseSettingList(std::string_view text, T (*read)(std::string_view));

// Method names separated by commas, each once at most; throws std::invalid_argument naming a
// name that is none of the methods, or one given twice.
std::vector<sim::Method> ParseMethods(std::string_view text);

} // namespace batch
