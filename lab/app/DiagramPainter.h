// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the ladder diagram: station A on the left, B on the right, time running down; each
// transmission a band from A to B labelled with its block's number, its answer an arrow back
// that reaches A after the round trip, idle stretches marked on A's line, and a legend below.
// Only the marks of one frame (lab::FrameOf) are painted, so a repaint costs the same for any
// length of run and any k.
#include "lab/core/Diagram.h"

#include <QPainter>
#include <QRectF>

#include <cstdint>

namespace labui {

// The blocks whose received characters are written beside them: the longer ones would not fit.
inline constexpr std::int32_t kLargestWrittenK = 20;

// `setup` is the run shown, null before the first; `top` the time at the diagram's top edge.
void paintDiagram(QPainter& painter, const QRectF& area, const lab::Setup* setup, const lab::History& history,
                  std::int64_t top);

} // namespace labui
