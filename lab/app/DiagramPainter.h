// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the ladder diagram: station A on the left, B on the right, time running down; each
// transmission a band from A to B labelled with the name its block carries, its answer an arrow
// back that reaches A after the round trip (a lost one stops short at a cross), a timer that ran
// out a clock on A's line, idle stretches marked on A's line (wait's A idle while it waits for
// each answer among them), and character times down the left edge. Copies B dropped and blocks
// it took for others have fills of their own. Only the marks of one frame (lab::FrameOf) are
// painted, so a repaint costs the same for any length of run and any k. The legend that names
// every mark is painted apart, once for one diagram or for three side by side.
#include "lab/core/Diagram.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace labui {

// The blocks whose received characters are written beside them: the longer ones would not fit.
inline constexpr std::int32_t kLargestWrittenK = 20;

// Where time runs down in a diagram painted in `area`: below the stations' names.
QRectF diagramPlot(const QRectF& area, const QFontMetricsF& metrics);

// The stretch of time a diagram in `area` shows: the core's default span, shrunk so that a
// band is at least a line of text tall and its number can be read.
std::int64_t diagramSpan(const QRectF& area, const QFontMetricsF& metrics, const lab::Geometry& geometry);

// `setup` is the run shown, null before the first; `top` the time at the diagram's top edge.
void paintDiagram(QPainter& painter, const QRectF& area, const lab::Setup* setup, const lab::History& history,
                  std::int64_t top);

// The transmission whose band lies under `at` in a diagram painted so; none elsewhere.
std::optional<lab::Mark> markAt(const QRectF& area, const QFontMetricsF& metrics, const lab::Setup* setup,
                                const lab::History& history, std::int64_t top, QPointF at);

// The legend of the diagrams of `methods`, its items flowing along `width`: its height, and
// itself; and its items' words, in its order, for a screen reader.
double legendHeight(double width, const QFontMetricsF& metrics, const std::vector<sim::Method>& methods);
void paintLegend(QPainter& painter, const QRectF& area, const std::vector<sim::Method>& methods);
QStringList legendWords(const std::vector<sim::Method>& methods);

} // namespace labui
