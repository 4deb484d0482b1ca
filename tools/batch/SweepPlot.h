#pragma once
// The sweep's plot: relative throughput against k, one colour per p, drawn with Qt Charts.

#include "tools/batch/Sweep.h"
#include "tools/batch/SweepOutput.h"

#include <string>
#include <vector>

namespace batch {

inline constexpr int kPlotWidth = 1000;
inline constexpr int kPlotHeight = 640;

// The plot of `rows` as the bytes of an SVG or PNG file of kPlotWidth × kPlotHeight pixels:
// for every p the theory curve, the measured points with ±1.96 standard errors when there are
// several runs, and the optimum k. Makes a QApplication for the drawing when there is none.
std::string PlotSweep(const std::vector<SweepRow>& rows, PlotFormat format);

} // namespace batch
