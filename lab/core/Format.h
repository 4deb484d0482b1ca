// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as the lab's language writes them, so that a figure reads the same in both faces: the
// decimal comma in Russian, the point in English (the exports keep the point whatever the
// language). A value that is not finite is never shown as "nan": infinity as "∞", anything
// else not a number as the dash that stands for no value.
#include <cstdint>
#include <string>

namespace lab {

enum class Language : std::uint8_t { Russian, English };

inline constexpr char16_t kNoValue[] = u"—";

std::u16string Whole(std::int64_t value);
// `decimals` after the decimal sign.
std::u16string Fixed(double value, int decimals, Language language);
// `digits` significant digits, a power of ten written out as ·10^n where a plain number would
// be long: 0,0798, 1,234·10^-40.
std::u16string Significant(double value, int digits, Language language);
// An expected amount: with `decimals` while it is short, in six significant digits once a plain
// number would pass ten digits (an expectation of a hopeless run is astronomical).
std::u16string Amount(double value, int decimals, Language language);

} // namespace lab
