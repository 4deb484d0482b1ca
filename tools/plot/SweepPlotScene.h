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

// The scene holds one QChart; its series are, per p in order of the rows, for each of its
// methods and for each value of a varying setting: the theory curve, one series for each stretch
// of k where it is exact or only approximate throughout (the first curve of a colour has the
// legend entry that names it), the measured points and the optimum; after them come the legend's
// key to the symbols (in a timed plot, one line style for each method, or for each value of the
// varying setting). Each series with bars has one QGraphicsPathItem in the chart. Needs a
// QApplication; throws as CheckPlottable.
std::unique_ptr<QGraphicsScene> DrawSweep(const std::vector<sweep::SweepRow>& rows, bool timed = false);

// The plot's font at a size in pixels.
QFont PlotFont(int pixels, bool bold = false);

} // namespace plot
