// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How every view draws a method, so that a reader who knows one chart reads the others: the lab
// on the desktop and on its page, and the sweep's plot. The colours are Okabe and Ito's, which
// readers with any common colour vision deficiency tell apart, and each method has a line style
// of its own too, so that none depends on its colour alone.

#include "sim/method/Method.h"

#include <cstdint>

namespace sim {

enum class Line : std::uint8_t { Solid, Dashed, Dotted };

constexpr Line LineOf(Method method) noexcept
{
    switch (method) {
    case Method::GoBack:
        return Line::Dashed;
    case Method::Selective:
        return Line::Dotted;
    case Method::Wait:
        break;
    }
    return Line::Solid;
}

// As 0xRRGGBB: blue, vermillion, bluish green.
constexpr std::uint32_t ColourOf(Method method) noexcept
{
    switch (method) {
    case Method::GoBack:
        return 0xD55E00;
    case Method::Selective:
        return 0x009E73;
    case Method::Wait:
        break;
    }
    return 0x0072B2;
}

} // namespace sim
