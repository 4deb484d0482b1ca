// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the chart: throughput against k for the three methods as the theory gives it (each
// method its colour and its line style), each method's best k ringed and labelled, and the
// finished runs' measured points as squares. One paint routine for the screen, for PNG (a
// QImage) and for SVG (a QSvgGenerator), so the files show what the window shows.
#include "lab/core/Chart.h"

#include <QPainter>
#include <QRectF>

namespace labui {

void paintChart(QPainter& painter, const QRectF& area, const lab::Chart& chart);

} // namespace labui
