// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the sweep's plot is drawn with: its colours, the theory it draws and the series it
// adds to a chart. Without a varying setting a colour is a p's and a method's curves are told
// apart by their line (gui::penStyleOf); when one of the mechanics' settings varies, a line is a
// value of that setting's, and a colour a pair of p and method.

#include "tools/plot/SweepPlot.h"

#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"

#include <QColor>
#include <QString>
#include <QtCharts/QChart>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace plot {

// Paul Tol's "muted" scheme, safe for colour-blind readers, with black as a tenth, ordered so
// that neighbouring p values, which often have near curves, get far colours.
inline constexpr std::array<QRgb, kMaxPlotParameters> kPalette = {0x332288, 0xCC6677, 0x117733, 0x88CCEE, 0x882255,
                                                                  0x999933, 0xAA4499, 0x44AA99, 0xDDCC77, 0x000000};
inline const QColor kKeyColour(0x77, 0x77, 0x77); // the legend's key to the symbols is no p's colour

// A varying setting's values by their line and by the marker of their measured points.
inline constexpr std::array<Qt::PenStyle, kMaxSettingValues> kSettingLines = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                                              Qt::DashDotLine, Qt::DashDotDotLine};
inline constexpr std::array<QScatterSeries::MarkerShape, kMaxSettingValues> kSettingMarkers = {
    QScatterSeries::MarkerShapeCircle, QScatterSeries::MarkerShapeRectangle, QScatterSeries::MarkerShapeTriangle,
    QScatterSeries::MarkerShapeRotatedRectangle, QScatterSeries::MarkerShapePentagon};

// The rows of one p, one method and one value of the varying setting, in the order of the k list.
struct Series {
    sim::MethodRunParameters run; // its first row's: method, p, R and settings; k is each point's
    double q = 0;
    std::size_t colour = 0; // p's, or with a varying setting the pair of p and method's
    std::size_t line = 0;   // the varying setting's value, by its place among them; 0 without one
    std::vector<const sweep::SweepRow*> rows;
};

// The one of the mechanics' settings whose value the rows vary in, if any (CheckPlottable allows
// one at most).
std::optional<Setting> VaryingSetting(const std::vector<sweep::SweepRow>& rows);

// The series of `rows`, p by p in the order they first come, each p's methods in their order,
// and each method's values of the varying setting in theirs.
std::vector<Series> ByParameter(const std::vector<sweep::SweepRow>& rows, std::optional<Setting> varying);

// The theory's long-run throughput at k, and whether it is only the textbook's approximation.
struct TheoryPoint {
    double value = 0;
    bool approximate = false;
};
TheoryPoint TheoryAt(const Series& series, double k);

// The optimum k where the throughput falls on both sides. OptimalDataLength answers the largest
// k when the throughput still grows there (q = 0, or q so small that the peak lies beyond), and
// that end of the range is no optimum.
std::optional<std::int32_t> InteriorOptimum(const Series& series);

// A setting's value as the legend names it: "W = 4", "W unlimited", "pa none".
QString SettingName(Setting setting, const sim::Mechanics& mechanics);

QScatterSeries* Markers(QScatterSeries::MarkerShape shape, double size);

// Adds `series` on both axes, in `colour`; its legend entry is hidden when it has no name.
template <typename S>
S* Add(QChart& chart, S* series, const QColor& colour, QValueAxis& x, QValueAxis& y)
{
    chart.addSeries(series);
    series->attachAxis(&x);
    series->attachAxis(&y);
    series->setColor(colour);
    if (series->name().isEmpty())
        chart.legend()->markers(series).front()->setVisible(false);
    return series;
}

} // namespace plot
