// SPDX-License-Identifier: GPL-3.0-or-later
// What the sweep's plot holds, read from the Qt scene that it renders: the legend, the theory
// curves, the optima, the error bars, and a number of series that does not grow with the points;
// a varying setting's values by their lines and the approximation thin, and the plots refused
// for curves that could not be told apart.

#include "tools/plot/SweepPlotScene.h"
#include "tools/plot/PlotParts.h"

#include "SweepRows.h"

#include <QGraphicsPathItem>
#include <QRegularExpression>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using plotting::Rows;
using plotting::Span;

QChart* ChartIn(const QGraphicsScene& scene)
{
    for (QGraphicsItem* item : scene.items()) {
        if (auto* chart = dynamic_cast<QChart*>(item))
            return chart;
    }
    return nullptr;
}

// A p's three series, in the order that the scene documents.
struct Parameter {
    QLineSeries* theory;
    QScatterSeries* measured;
    QScatterSeries* optimum;
};

Parameter ParameterAt(const QChart& chart, int index)
{
    const QList<QAbstractSeries*> series = chart.series();
    return {qobject_cast<QLineSeries*>(series.value(3 * index)),
            qobject_cast<QScatterSeries*>(series.value(3 * index + 1)),
            qobject_cast<QScatterSeries*>(series.value(3 * index + 2))};
}

QStringList LegendEntries(const QChart& chart)
{
    QStringList labels;
    for (QLegendMarker* marker : chart.legend()->markers()) {
        if (marker->isVisible())
            labels << marker->label();
    }
    return labels;
}

std::vector<QGraphicsPathItem*> Bars(const QChart& chart)
{
    std::vector<QGraphicsPathItem*> bars;
    for (QGraphicsItem* item : chart.childItems()) {
        for (QGraphicsItem* child : item->childItems()) {
            if (auto* path = qgraphicsitem_cast<QGraphicsPathItem*>(child))
                bars.push_back(path);
        }
    }
    return bars;
}

TEST(SweepPlotScene, TheLegendNamesEachParameterOnceAndEachSymbolOnce)
{
    const std::vector<std::int32_t> ps = {99, 199, 299, 499, 999, 1999, 2999, 4999, 9999, 99999};
    const auto scene = plot::DrawSweep(Rows(sim::Mode::Experiment, {5, 10, 20, 40, 60}, ps, 2));
    const QStringList entries = LegendEntries(*ChartIn(*scene));
    EXPECT_EQ(entries.size(), static_cast<int>(ps.size()) + 3) << entries.join(" | ").toStdString();
    for (std::int32_t p : ps)
        EXPECT_EQ(entries.filter(QStringLiteral("p = %1,").arg(p)).size(), 1) << p;
    for (const char* symbol : {"theory", "measured", "optimum"})
        EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^") + symbol)).size(), 1) << symbol;
}

TEST(SweepPlotScene, OneMeasuredKStillGetsTheWholeTheoryCurve)
{
    struct Case {
        std::vector<std::int32_t> ps;
        std::int32_t k;
    };
    for (const Case& one : {Case{{99, 999, 9999}, 12}, Case{{999}, 1}, Case{{99999}, 2000}}) {
        const std::vector<sweep::SweepRow> rows = Rows(sim::Mode::Experiment, {one.k}, one.ps, 2, 20);
        const auto scene = plot::DrawSweep(rows);
        for (std::size_t i = 0; i < one.ps.size(); ++i) {
            const Parameter parameter = ParameterAt(*ChartIn(*scene), static_cast<int>(i));
            const QList<QPointF> curve = parameter.theory->points();
            ASSERT_GE(curve.size(), 10) << one.ps[i];
            EXPECT_LT(curve.front().x(), one.k) << one.ps[i];
            EXPECT_GT(curve.back().x(), one.k) << one.ps[i];
            const std::int32_t best = *rows[i].theory.kOpt;
            EXPECT_TRUE(curve.front().x() <= best && best <= curve.back().x()) << one.ps[i] << " k_opt " << best;
            ASSERT_EQ(parameter.optimum->count(), 1) << one.ps[i];
            EXPECT_EQ(parameter.optimum->at(0).x(), best) << one.ps[i];
        }
    }
}

// q = 0 makes the throughput grow with k to the largest k the window takes; q = 1 delivers
// nothing: neither has an optimum to mark, and the legend says so instead of naming a k, nor
// explains a star that is not there.
TEST(SweepPlotScene, AnOptimumIsMarkedOnlyWhereTheThroughputPeaks)
{
    struct Case {
        sim::Mode mode;
        std::int32_t p;
        bool peaks;
    };
    const Case cases[] = {{sim::Mode::Demonstration, 40000, false}, // q = 0
                          {sim::Mode::Experiment, 5, false},        // q = 1
                          {sim::Mode::Demonstration, 999, true}};
    for (const Case& one : cases) {
        const std::vector<sweep::SweepRow> rows = Rows(one.mode, {5, 1000000}, {one.p}, 1, 1);
        const auto scene = plot::DrawSweep(rows);
        const QChart& chart = *ChartIn(*scene);
        const QString entry = LegendEntries(chart).filter(QStringLiteral("p = %1,").arg(one.p)).value(0);
        EXPECT_FALSE(entry.contains("1000000")) << entry.toStdString();
        EXPECT_EQ(entry.endsWith("k_opt: none"), !one.peaks) << entry.toStdString();
        EXPECT_EQ(ParameterAt(chart, 0).optimum->count(), one.peaks ? 1 : 0) << one.p;
        EXPECT_EQ(LegendEntries(chart).filter(QRegularExpression("^optimum")).size(), one.peaks ? 1 : 0) << one.p;
    }
}

TEST(SweepPlotScene, TheSeriesDoNotMultiplyWithThePointsMeasured)
{
    for (std::int32_t ks : {10, 100, 1000}) {
        const auto rows = Rows(sim::Mode::Experiment, Span(50, 1049, 1000 / ks), {9999, 4999}, 2, 10);
        const auto scene = plot::DrawSweep(rows);
        const QChart& chart = *ChartIn(*scene);
        EXPECT_EQ(chart.series().size(), 3 * 2 + 3) << ks;
        EXPECT_EQ(Bars(chart).size(), 2u) << ks;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ParameterAt(chart, i).measured->count(), ks) << ks;
    }
}

// The horizontal strokes of a bars path, by the x of the bar they cap: [left, right] each.
std::multimap<double, std::pair<double, double>> Caps(const QPainterPath& path)
{
    std::multimap<double, std::pair<double, double>> caps;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element from = path.elementAt(i - 1);
        const QPainterPath::Element to = path.elementAt(i);
        if (to.isLineTo() && from.y == to.y)
            caps.emplace((from.x + to.x) / 2, std::pair(std::min(from.x, to.x), std::max(from.x, to.x)));
    }
    return caps;
}

TEST(SweepPlotScene, ErrorBarCapsStayNarrowerThanTheirMarkersAndClearOfTheNextK)
{
    for (const std::vector<std::int32_t>& ks : {Span(1, 60), std::vector<std::int32_t>{5, 10, 15, 20, 40}}) {
        const auto scene = plot::DrawSweep(Rows(sim::Mode::Experiment, ks, {999, 9999}, 3, 50));
        const QChart& chart = *ChartIn(*scene);
        const std::vector<QGraphicsPathItem*> bars = Bars(chart);
        ASSERT_EQ(bars.size(), 2u) << ks.size();
        const double marker = ParameterAt(chart, 0).measured->markerSize();
        for (const QGraphicsPathItem* item : bars) {
            const auto caps = Caps(item->path());
            ASSERT_FALSE(caps.empty());
            double previousCentre = -1e9;
            double previousRight = -1e9;
            for (const auto& [centre, stroke] : caps) {
                EXPECT_LE(stroke.second - stroke.first, marker) << "cap at x " << centre;
                if (centre - previousCentre < 0.01) // the same bar's other cap
                    continue;
                EXPECT_GT(stroke.first, previousRight) << "cap at x " << centre;
                previousCentre = centre;
                previousRight = stroke.second;
            }
        }
    }
}

TEST(SweepPlotScene, EveryTextHasAReadablePixelSize)
{
    const auto scene = plot::DrawSweep(Rows(sim::Mode::Experiment, {5, 10}, {99}, 1));
    const QChart& chart = *ChartIn(*scene);
    std::vector<QFont> fonts = {chart.titleFont(), chart.legend()->font()};
    for (const QAbstractAxis* axis : chart.axes())
        fonts.insert(fonts.end(), {axis->labelsFont(), axis->titleFont()});
    for (const QFont& font : fonts)
        EXPECT_GE(font.pixelSize(), 13) << font.toString().toStdString();
}

} // namespace

namespace {

// Goback and selective with R = 200 over the window: W = 1 and W = 4 below h + 1 (4 to 20 here),
// where the theory is only approximate, and the unlimited window, where it is exact.
sweep::SweepPlan WindowPlan()
{
    sweep::SweepPlan plan;
    plan.mode = sim::Mode::Experiment;
    plan.methods = {sim::Method::GoBack, sim::Method::Selective};
    plan.delays = {200};
    plan.windows = {1, 4, std::nullopt};
    plan.ks = plotting::Span(4, 60, 8);
    plan.ps = {999};
    plan.blocks = 100;
    plan.runs = 2;
    plan.seed = 3;
    plan.maxSteps = 100000;
    plan.jobs = 2;
    plan.timed = plan.mechanics = true;
    return plan;
}

// The theory curves and measured points of the plot, the key's grey series left out.
std::vector<QLineSeries*> Curves(const QChart& chart)
{
    std::vector<QLineSeries*> curves;
    for (QAbstractSeries* series : chart.series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        if (line && !qobject_cast<QScatterSeries*>(series) && line->color() != plot::kKeyColour)
            curves.push_back(line);
    }
    return curves;
}

std::vector<QScatterSeries*> Points(const QChart& chart, QScatterSeries::MarkerShape shape)
{
    std::vector<QScatterSeries*> points;
    for (QAbstractSeries* series : chart.series()) {
        auto* scatter = qobject_cast<QScatterSeries*>(series);
        if (scatter && scatter->markerShape() == shape && scatter->color() != plot::kKeyColour && scatter->count() > 0)
            points.push_back(scatter);
    }
    return points;
}

// A line style, and a marker for its points, for each value of the setting; the key names the
// values; the methods differ by colour; the approximation is thin and keyed as such.
TEST(SweepPlotScene, AVaryingSettingHasALineForEachValue)
{
    const auto scene = plot::DrawSweep(plotting::RowsOf(WindowPlan()), true);
    const QChart& chart = *ChartIn(*scene);
    const QStringList entries = LegendEntries(chart);
    for (const char* entry :
         {"W = 1, solid, circles", "W = 4, dashed, squares", "W unlimited, dotted, triangles",
          "≈ approximate, thin: the textbook's estimate", "optimum k (k_opt: W = 1/W = 4/W unlimited)"})
        EXPECT_EQ(entries.filter(QString::fromUtf8(entry)).size(), 1)
            << entry << ": " << entries.join(" | ").toStdString();
    EXPECT_EQ(entries.filter(QRegularExpression("^p = 999, q = 0.009, goback: k_opt \\S+/\\S+/\\S+$")).size(), 1)
        << entries.join(" | ").toStdString();
    EXPECT_EQ(entries.filter(QRegularExpression("^p = 999, q = 0.009, selective: k_opt ")).size(), 1);
    EXPECT_FALSE(entries.join(' ').contains("wait, solid")) << "the methods' lines are not the key's here";

    struct Look {
        Qt::PenStyle line;
        double width; // approximate throughout: thin; exact throughout: thick
        QScatterSeries::MarkerShape marker;
    };
    const Look looks[] = {{Qt::SolidLine, 1, QScatterSeries::MarkerShapeCircle},
                          {Qt::DashLine, 1, QScatterSeries::MarkerShapeRectangle},
                          {Qt::DotLine, 2, QScatterSeries::MarkerShapeTriangle}};
    const std::vector<QLineSeries*> curves = Curves(chart);
    for (const Look& look : looks) {
        std::set<QRgb> colours;
        for (const QLineSeries* curve : curves) {
            if (curve->pen().style() != look.line)
                continue;
            colours.insert(curve->color().rgb());
            EXPECT_EQ(curve->pen().widthF(), look.width) << look.line;
        }
        EXPECT_EQ(colours.size(), 2u) << "one colour for each method, line " << look.line;
        EXPECT_EQ(Points(chart, look.marker).size(), 2u) << look.line;
    }
}

// A setting that does not vary is named in the title; the curves keep the methods' lines, and
// where the theory is only approximate they are thin.
TEST(SweepPlotScene, ASettingThatDoesNotVaryIsNamedInTheTitle)
{
    sweep::SweepPlan plan = WindowPlan();
    plan.windows = {4};
    const auto scene = plot::DrawSweep(plotting::RowsOf(plan), true);
    const QChart& chart = *ChartIn(*scene);
    EXPECT_TRUE(chart.title().contains("round trip R = 200, W = 4, N = 100 blocks")) << chart.title().toStdString();
    const QStringList entries = LegendEntries(chart);
    EXPECT_EQ(entries.filter("goback, dashed").size(), 1) << entries.join(" | ").toStdString();
    EXPECT_EQ(entries.filter("≈ approximate").size(), 1);
    for (const QLineSeries* curve : Curves(chart))
        EXPECT_EQ(curve->pen().widthF(), 1) << curve->name().toStdString();
}

struct Unplottable {
    const char* what;
    sweep::SweepPlan plan;
    const char* message; // empty: it can be drawn
};

sweep::SweepPlan With(const std::function<void(sweep::SweepPlan&)>& change)
{
    sweep::SweepPlan plan = WindowPlan();
    change(plan);
    return plan;
}

TEST(SweepPlotScene, ASettingsValuesAndColoursMustBeToldApart)
{
    const Unplottable cases[] = {
        {"two settings vary", With([](sweep::SweepPlan& p) {
             p.timers = {std::nullopt, 500};
         }),
         "--plot: --window and --timeout both vary"},
        {"six windows", With([](sweep::SweepPlan& p) { p.windows = {1, 2, 3, 4, 5, std::nullopt}; }),
         "--plot: 6 values of --window, more than the 5 line styles a reader can tell apart; plot at most 5"},
        {"five windows", With([](sweep::SweepPlan& p) { p.windows = {1, 2, 3, 4, 5, 5}; }), ""},
        {"eleven pairs of p and method", With([](sweep::SweepPlan& p) {
             p.methods = {sim::Method::Wait, sim::Method::GoBack, sim::Method::Selective};
             p.windows = {std::nullopt};
             p.modulos = {8, 16};
             p.ps = {99, 199, 299, 399};
         }),
         "--plot: 12 pairs of p and method, more than the 10 whose colours a reader can tell apart"},
        {"ten pairs", With([](sweep::SweepPlan& p) {
             p.ps = {99, 199, 299, 399, 499};
         }),
         ""},
        {"eleven p and no varying setting", With([](sweep::SweepPlan& p) {
             p.windows = {4};
             p.ps = {99, 199, 299, 399, 499, 599, 699, 799, 899, 999, 1099};
         }),
         "--plot: 11 p values"},
    };
    for (const Unplottable& c : cases) {
        const std::string message = c.message;
        if (message.empty()) {
            EXPECT_NO_THROW(plot::CheckPlottable(plot::RangeOf(c.plan))) << c.what;
            continue;
        }
        try {
            plot::CheckPlottable(plot::RangeOf(c.plan));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << c.what << ": " << error.what();
        }
    }
}

// Drawn rows say the same as their plan: a plot of rows that the plan refused is refused too.
TEST(SweepPlotScene, RowsOfTwoVaryingSettingsAreRefused)
{
    sweep::SweepPlan plan = WindowPlan();
    plan.ks = {20};
    plan.modulos = {std::nullopt, 8};
    EXPECT_THROW(plot::DrawSweep(plotting::RowsOf(plan), true), std::invalid_argument);
    plan.windows = {std::nullopt};
    EXPECT_NO_THROW(plot::DrawSweep(plotting::RowsOf(plan), true));
}

} // namespace
