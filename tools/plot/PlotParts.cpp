// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/PlotParts.h"

#include "sim/method/Theory.h"

#include <QtCharts/QLegendMarker>

#include <algorithm>
#include <cmath>

namespace plot {

std::vector<Series> ByParameter(const std::vector<sweep::SweepRow>& rows)
{
    std::vector<std::int32_t> ps;
    std::vector<sim::Method> methods;
    for (const sweep::SweepRow& row : rows) {
        if (std::find(ps.begin(), ps.end(), row.p) == ps.end())
            ps.push_back(row.p);
        if (std::find(methods.begin(), methods.end(), row.method) == methods.end())
            methods.push_back(row.method);
    }
    std::vector<Series> series;
    for (std::size_t i = 0; i < ps.size(); ++i) {
        for (const sim::Method method : methods) {
            Series one;
            one.p = ps[i];
            one.method = method;
            one.colour = i;
            for (const sweep::SweepRow& row : rows) {
                if (row.p == one.p && row.method == method)
                    one.rows.push_back(&row);
            }
            if (one.rows.empty())
                continue;
            one.q = one.rows.front()->theory.q;
            one.delay = one.rows.front()->delay;
            series.push_back(std::move(one));
        }
    }
    return series;
}

double TheoryAt(const Series& series, double k)
{
    const auto whole = static_cast<std::int32_t>(k);
    return sim::MethodThroughput(series.method, whole, sim::IntactShare(series.q, whole), series.delay);
}

std::optional<std::int32_t> InteriorOptimum(const Series& series)
{
    const std::optional<std::int32_t> best = series.rows.front()->theory.kOpt;
    if (!best || TheoryAt(series, *best + 1.0) > TheoryAt(series, *best))
        return std::nullopt;
    return best;
}

QScatterSeries* Markers(QScatterSeries::MarkerShape shape, double size)
{
    auto* markers = new QScatterSeries;
    markers->setMarkerShape(shape);
    markers->setMarkerSize(size);
    return markers;
}

} // namespace plot
