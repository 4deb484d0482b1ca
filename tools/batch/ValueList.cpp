// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/ValueList.h"

#include "tools/sweep/Sweep.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace batch {
namespace {

// Always gives at least one part: empty text gives one empty part, and "a,,b" or a trailing
// separator give empty parts too, which the callers refuse. At npos, end - start wraps, but substr
// clamps it to the rest of the text.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// The item that stands for a setting's default in ParseSettingList.
constexpr std::string_view kNone = "none";

std::invalid_argument TooManyValues()
{
    return std::invalid_argument("the list has more than " + std::to_string(sweep::kMaxCombinations) + " values");
}

// Appends the values of `item` to `values`, `before` other values of the list coming before them.
template <typename T>
void AppendItem(std::string_view item, T (*read)(std::string_view), std::vector<T>& values, std::size_t before = 0)
{
    const std::string quoted = "'" + std::string(item) + "'";
    const std::vector<std::string_view> bounds = Split(item, ':');
    // More than two colons, as "1:2:3:4", is neither form.
    if (bounds.size() > 3)
        throw std::invalid_argument(quoted + " is not a value or a range from:to[:step]");
    // Catches "5:", ":5" and "1::2".
    for (std::string_view bound : bounds) {
        if (bound.empty())
            throw std::invalid_argument(quoted + " has an empty value");
    }
    const std::int64_t from = read(bounds.front());
    // A single value is a range from itself to itself, one value.
    const std::int64_t to = read(bounds.size() > 1 ? bounds[1] : bounds.front());
    const std::int64_t step = bounds.size() > 2 ? read(bounds[2]) : 1;
    if (step == 0)
        throw std::invalid_argument(quoted + " has a step of 0");
    if (step < 0)
        throw std::invalid_argument(quoted + " has a negative step; ranges go upward");
    if (from > to)
        throw std::invalid_argument(quoted + " is a reversed range: " + std::to_string(from) + " is above " +
                                    std::to_string(to));
    // `to` need not be reached: "1:10:4" gives (10 - 1) / 4 + 1 = 3 values, 1, 5 and 9.
    const std::int64_t count = (to - from) / step + 1;
    // Checked before anything is appended, with `before` counting values the caller holds
    // elsewhere, so an over-long list adds nothing.
    if (before + values.size() + static_cast<std::size_t>(count) > sweep::kMaxCombinations)
        throw TooManyValues();
    for (std::int64_t i = 0; i < count; ++i) // never past `to`, which may be the type's largest value
        values.push_back(static_cast<T>(from + i * step));
}

} // namespace

template <typename T>
std::vector<T> ParseList(std::string_view text, T (*read)(std::string_view))
{
    // Items are appended in the order given, duplicates kept.
    std::vector<T> values;
    for (std::string_view item : Split(text, ',')) {
        if (item.empty())
            throw std::invalid_argument("'" + std::string(text) + "' has an empty item");
        AppendItem(item, read, values);
    }
    return values;
}

template <typename T>
std::vector<T> ParseSet(std::string_view text, T (*read)(std::string_view))
{
    // The limit applies to the list before duplicates go: "5,1:3,2" passes four values and gives
    // 1, 2, 3, 5.
    std::vector<T> values = ParseList(text, read);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

template <typename T>
std::vector<std::optional<T>> ParseSettingList(std::string_view text, T (*read)(std::string_view))
{
    std::vector<std::optional<T>> settings;
    for (std::string_view item : Split(text, ',')) {
        if (item.empty())
            throw std::invalid_argument("'" + std::string(text) + "' has an empty item");
        if (item == kNone) {
            // "none" bypasses AppendItem, so the limit is checked here for its one value.
            if (settings.size() == sweep::kMaxCombinations)
                throw TooManyValues();
            settings.emplace_back();
            continue;
        }
        std::vector<T> values;
        // A fresh vector, with the settings so far passed as `before`, so the limit counts both.
        AppendItem(item, read, values, settings.size());
        settings.insert(settings.end(), values.begin(), values.end());
    }
    return settings;
}

// The templates are defined only in this file, so these instantiations are the only types that
// link.
template std::vector<std::int32_t> ParseList(std::string_view, std::int32_t (*)(std::string_view));
template std::vector<std::int64_t> ParseList(std::string_view, std::int64_t (*)(std::string_view));
template std::vector<std::int64_t> ParseSet(std::string_view, std::int64_t (*)(std::string_view));
template std::vector<std::optional<std::int32_t>> ParseSettingList(std::string_view,
                                                                   std::int32_t (*)(std::string_view));
template std::vector<std::optional<std::int64_t>> ParseSettingList(std::string_view,
                                                                   std::int64_t (*)(std::string_view));

std::vector<sim::Method> ParseMethods(std::string_view text)
{
    std::vector<sim::Method> methods;
    for (std::string_view name : Split(text, ',')) {
        const std::optional<sim::Method> method = sim::MethodNamed(name);
        if (!method)
            throw std::invalid_argument("'" + std::string(name) + "' is none of wait, goback and selective");
        // A method already in the list is refused rather than skipped.
        if (std::find(methods.begin(), methods.end(), *method) != methods.end())
            throw std::invalid_argument("'" + std::string(name) + "' is in the list twice");
        methods.push_back(*method);
    }
    return methods;
}

} // namespace batch
