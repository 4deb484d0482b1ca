// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep's plot as the Qt scene that PlotSweep renders, for the tests to look into: a QChart
// laid out at kPlotWidth × kPlotHeight with the error bars as path items of its own.

#include "tools/plot/SweepPlot.h"

#include <QFont>
#include <QGraphicsScene>

#include <memory>
#include <vector>

namespace plot {

// The scene holds one QChart; its series are, per p in order of the rows and for each of its
// methods: the theory curve (the first method's legend entry names p), the measured points and
// the optimum; after them come the legend's key to the symbols (in a timed plot, one line style
// for each method). Each (p, method) with bars has one QGraphicsPathItem in the chart. Needs a
// QApplication; throws as CheckPlottable.
std::unique_ptr<QGraphicsScene> DrawSweep(const std::vector<sweep::SweepRow>& rows, bool timed = false);

// The plot's font at a size in pixels.
QFont PlotFont(int pixels, bool bold = false);

} // namespace plot
