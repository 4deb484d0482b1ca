// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the ladder diagram: station A on the left, B on the right, time running down; each
// transmission a band from A to B labelled with its block's number, its answer an arrow back
// that reaches A after the round trip, idle stretches marked on A's line (wait's A idle while it
// waits for each answer among them), character times down the left edge, and a legend below.
// Only the marks of one frame (lab::FrameOf) are painted, so a repaint costs the same for any
// length of run and any k.
#include "lab/core/Diagram.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <cstdint>

namespace labui {

// The blocks whose received characters are written beside them: the longer ones would not fit.
inline constexpr std::int32_t kLargestWrittenK = 20;

// Where time runs down in a diagram painted in `area`: below the stations' names, above the legend.
QRectF diagramPlot(const QRectF& area, const QFontMetricsF& metrics);

// The stretch of time a diagram in `area` shows: the core's default span, shrunk so that a
// band is at least a line of text tall and its number can be read.
std::int64_t diagramSpan(const QRectF& area, const QFontMetricsF& metrics, const lab::Geometry& geometry);

// `setup` is the run shown, null before the first; `top` the time at the diagram's top edge.
void paintDiagram(QPainter& painter, const QRectF& area, const lab::Setup* setup, const lab::History& history,
                  std::int64_t top);

} // namespace labui
