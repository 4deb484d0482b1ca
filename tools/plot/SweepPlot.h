// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep's plot: throughput against k, one colour per p and one line style per method, or,
// when one of the mechanics' settings varies, one line style per value of it; drawn with Qt Charts.

#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"

#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace plot {

inline constexpr int kPlotWidth = 1000;
inline constexpr int kPlotHeight = 640;

// A reader tells p values apart by colour alone, and past about ten colours that fails, for
// colour-blind readers first; the legend, one line per p, fits the image up to there too.
inline constexpr std::size_t kMaxPlotParameters = 10;

// Past five line styles a reader no longer tells them apart at a glance.
inline constexpr std::size_t kMaxSettingValues = 5;

// The settings of the mechanics that a sweep lists, as the plot tells their values apart.
enum class Setting : std::uint8_t { Window, Modulo, AnswerP, Timer };
inline constexpr Setting kSettings[] = {Setting::Window, Setting::Modulo, Setting::AnswerP, Setting::Timer};

// The setting's value in `mechanics`; none for its default.
std::optional<std::int64_t> SettingOf(const sim::Mechanics& mechanics, Setting setting);

// What a plot's rows range over, with repeats, as a plan lists it or as the rows hold it.
struct PlotRange {
    std::vector<std::int32_t> ps;
    std::vector<sim::Method> methods;
    std::vector<std::int64_t> delays;
    std::array<std::vector<std::optional<std::int64_t>>, std::size(kSettings)> settings; // by Setting
};
PlotRange RangeOf(const sweep::SweepPlan& plan);
PlotRange RangeOf(const std::vector<sweep::SweepRow>& rows);

// Throws std::invalid_argument, naming --plot, for a range whose curves would share colours and
// lines: more than one round trip; more than one varying setting, or more values of it than
// kMaxSettingValues; more distinct p than kMaxPlotParameters, or with a varying setting more
// pairs of p and method; so that a sweep can refuse before it runs.
void CheckPlottable(const PlotRange& range);

// The plot of `rows` as the bytes of an SVG or PNG file of kPlotWidth × kPlotHeight pixels:
// for every p, method and value of a varying setting the theory curve (thin where it is only the
// textbook's approximation), the measured points with ±1.96 standard errors when there are
// several runs, and the optimum k. A timed sweep's (SweepPlan::timed) speaks of throughput per
// character time and keys the methods' lines, or the setting's values when one varies. Makes a
// QApplication for the drawing when there is none, on the offscreen platform. Throws as
// CheckPlottable for rows it cannot draw.
std::string PlotSweep(const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed = false);

} // namespace plot
