// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A method's look (sim/method/Look.h) in Qt's terms, for every Qt view that draws the methods.
#include "sim/method/Look.h"

#include <QColor>
#include <QPen>

namespace gui {

inline Qt::PenStyle penStyleOf(sim::Method method)
{
    switch (sim::LineOf(method)) {
    case sim::Line::Dashed:
        return Qt::DashLine;
    case sim::Line::Dotted:
        return Qt::DotLine;
    case sim::Line::Solid:
        break;
    }
    return Qt::SolidLine;
}

inline QColor colourOf(sim::Method method)
{
    return QColor::fromRgb(sim::ColourOf(method));
}

} // namespace gui
