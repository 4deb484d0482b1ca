// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints the chart: throughput against k for the three methods as the theory gives it (each
// method its colour and its line style; thin and light where the theory is the textbook's
// approximation, which the legend then names), each method's best k ringed and labelled, and the
// finished runs' measured points as squares. One paint routine for the screen, for PNG (a
// QImage) and for SVG (a QSvgGenerator), so the files show what the window shows. A file
// carries the chart away from the window, so its title says what it shows (lab::ChartTitle).
#include "lab/core/Chart.h"

#include <QPainter>
#include <QString>
#include <QRectF>

namespace labui {

// What the chart shows, in the catalogue's words: the rule, p, R and the measured runs' N.
QString chartTitle(const lab::Chart& chart, lab::Language language);

// The title across the top in at most `titleLines` lines, else the chart's caption alone;
// numbers as `language` writes them.
void paintChart(QPainter& painter, const QRectF& area, const lab::Chart& chart, lab::Language language,
                int titleLines);

} // namespace labui
