// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/PlotParts.h"

#include "sim/method/Theory.h"

#include <QtCharts/QLegendMarker>

#include <algorithm>
#include <cmath>
#include <variant>

namespace plot {
namespace {

// The values in the order they first come, each once.
template <typename T, typename Of>
std::vector<T> FirstComeValues(const std::vector<sweep::SweepRow>& rows, Of of)
{
    // A linear search keeps the first-come order, so rows with p 3, 5, 3 give [3, 5]; the cost
    // grows with the number of distinct values.
    std::vector<T> values;
    for (const sweep::SweepRow& row : rows) {
        const T value = of(row);
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    return values;
}

} // namespace

std::optional<Setting> VaryingSetting(const std::vector<sweep::SweepRow>& rows)
{
    // Settings are tried in kSettings order, and the first with more than one distinct value is
    // returned. A row without the setting counts as the value nullopt, so values 4 and unset also
    // count as varying.
    for (const Setting setting : kSettings) {
        const auto values = FirstComeValues<std::optional<std::int64_t>>(
            rows, [setting](const sweep::SweepRow& row) { return SettingOf(row.mechanics, setting); });
        if (values.size() > 1)
            return setting;
    }
    return std::nullopt;
}

std::vector<Series> ByParameter(const std::vector<sweep::SweepRow>& rows, std::optional<Setting> varying)
{
    // Without a varying setting every row gives nullopt, so `values` holds one entry and each pair
    // of p and method gives at most one series.
    const auto valueOf = [varying](const sweep::SweepRow& row) {
        return varying ? SettingOf(row.mechanics, *varying) : std::nullopt;
    };
    const auto ps = FirstComeValues<std::int32_t>(rows, [](const sweep::SweepRow& row) { return row.p; });
    const auto methods = FirstComeValues<sim::Method>(rows, [](const sweep::SweepRow& row) { return row.method; });
    const auto values = FirstComeValues<std::optional<std::int64_t>>(rows, valueOf);
    std::vector<Series> series;
    std::size_t pairs = 0; // the pairs of p and method met so far
    for (std::size_t i = 0; i < ps.size(); ++i) {
        for (const sim::Method method : methods) {
            const std::size_t before = series.size();
            for (std::size_t v = 0; v < values.size(); ++v) {
                Series one;
                // With a varying setting, colours are counted over pairs that gave a series. For
                // ps [3, 5], methods [A, B] and rows only for (3, A) and (5, B), the colours are 0
                // and 1, not 0 and 3.
                one.colour = varying ? pairs : i;
                one.line = v;
                for (const sweep::SweepRow& row : rows) {
                    if (row.p == ps[i] && row.method == method && valueOf(row) == values[v])
                        one.rows.push_back(&row);
                }
                if (one.rows.empty())
                    continue;
                // The first row's parameters stand for the whole series; TheoryAt replaces only k.
                one.run = one.rows.front()->Parameters();
                one.q = one.rows.front()->theory.q;
                series.push_back(std::move(one));
            }
            // A pair with no matching rows takes no colour.
            pairs += series.size() > before ? 1 : 0;
        }
    }
    return series;
}

TheoryPoint TheoryAt(const Series& series, double k)
{
    sim::MethodRunParameters run = series.run;
    // The k from the axis is truncated toward zero.
    run.k = static_cast<std::int32_t>(k);
    const auto throughput = sim::LongRunThroughput(run);
    // LongRunThroughput gives either the approximation or a plain double, and the flag says which
    // one it was.
    if (const auto* approximate = std::get_if<sim::ApproximateThroughput>(&throughput))
        return {approximate->value, true};
    return {std::get<double>(throughput), false};
}

std::optional<std::int32_t> InteriorOptimum(const Series& series)
{
    const std::optional<std::int32_t> best = series.rows.front()->theory.kOpt;
    // The front row exists because ByParameter never keeps an empty series. A throughput that is
    // higher at kOpt + 1 means kOpt is the end of the range, not a peak.
    if (!best || TheoryAt(series, *best + 1.0).value > TheoryAt(series, *best).value)
        return std::nullopt;
    return best;
}

QString SettingName(Setting setting, const sim::Mechanics& mechanics)
{
    const std::optional<std::int64_t> value = SettingOf(mechanics, setting);
    struct Words {
        const char* symbol;
        const char* byDefault;
    };
    constexpr Words kWords[] = {{"W", "unlimited"}, {"M", "unlimited"}, {"pa", "none"}, {"T", "none"}};
    // The table is indexed by the Setting's value, so its order must follow the enumerators.
    const Words& words = kWords[static_cast<std::size_t>(setting)];
    return value ? QStringLiteral("%1 = %2").arg(words.symbol).arg(*value)
                 : QStringLiteral("%1 %2").arg(words.symbol, words.byDefault);
}

QScatterSeries* Markers(QScatterSeries::MarkerShape shape, double size)
{
    // The series has no parent until a chart adds it, and the chart then owns it.
    auto* markers = new QScatterSeries;
    markers->setMarkerShape(shape);
    markers->setMarkerSize(size);
    return markers;
}

} // namespace plot
