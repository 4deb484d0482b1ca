// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep's plot: throughput against k, one colour per p and one line style per method, drawn
// with Qt Charts.

#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plot {

inline constexpr int kPlotWidth = 1000;
inline constexpr int kPlotHeight = 640;

// A reader tells p values apart by colour alone, and past about ten colours that fails, for
// colour-blind readers first; the legend, one line per p, fits the image up to there too.
inline constexpr std::size_t kMaxPlotParameters = 10;

// Throws std::invalid_argument, naming --plot, when `ps` holds more distinct values than a plot
// can show apart, or `delays` more than one round trip, whose curves would share colours and
// lines; so that a sweep can refuse before it runs.
void CheckPlottable(const std::vector<std::int32_t>& ps, const std::vector<std::int64_t>& delays = {0});

// The plot of `rows` as the bytes of an SVG or PNG file of kPlotWidth × kPlotHeight pixels:
// for every p and method the theory curve, the measured points with ±1.96 standard errors when
// there are several runs, and the optimum k. A timed sweep's (SweepPlan::timed) speaks of
// throughput per character time and keys the methods' lines. Makes a QApplication for the
// drawing when there is none, on the offscreen platform. Throws as CheckPlottable for rows it
// cannot draw.
std::string PlotSweep(const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed = false);

} // namespace plot
