// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces the sweep's plot is drawn with: its colours, the theory it draws and the series it
// adds to a chart. A method's curves are told apart by their line (gui::penStyleOf).

#include "tools/plot/SweepPlot.h"

#include "sim/method/Method.h"

#include <QColor>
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

// The rows of one p and one method, in the order of the k list; `colour` is p's.
struct Series {
    std::int32_t p = 0;
    double q = 0;
    sim::Method method = sim::Method::Wait;
    std::int64_t delay = 0;
    std::size_t colour = 0;
    std::vector<const sweep::SweepRow*> rows;
};

// The series of `rows`, p by p in the order they first come, each p's methods in their order.
std::vector<Series> ByParameter(const std::vector<sweep::SweepRow>& rows);

// The method's theoretical throughput at k.
double TheoryAt(const Series& series, double k);

// The optimum k where the throughput falls on both sides. OptimalDataLength answers the largest
// k when the throughput still grows there (q = 0, or q so small that the peak lies beyond), and
// that end of the range is no optimum.
std::optional<std::int32_t> InteriorOptimum(const Series& series);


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
