// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/SweepPlotScene.h"

#include "tools/plot/PlotParts.h"

#include "gui/MethodLook.h"

#include "sim/base/Convert.h"
#include "sim/base/RoundStep.h"
#include "sim/method/Theory.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QPainterPath>
#include <QStringList>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace plot {
namespace {

using sweep::Measurement;
using sweep::SweepRow;

constexpr double kBarWidth = 1.96; // standard errors either side of a measured point
constexpr int kCurvePoints = 2000;
constexpr double kMarkerSize = 10; // pixels, shrunk where neighbouring k are closer
constexpr double kCapHalf = 4;     // pixels: a cap no wider than a marker, narrower where k are closer

// Each method's line in the key of a timed plot, with the theory it draws.
constexpr const char* kMethodTheory[] = {"wait, solid: k·P/(L + R)", "goback, dashed: k·P/(L(1 + h(1 − P)))",
                                         "selective, dotted: k·P/L"};
// A varying setting's values in the key, by their line and their points' marker (kSettingLines,
// kSettingMarkers).
constexpr const char* kSettingLooks[] = {"solid, circles", "dashed, squares", "dotted, triangles",
                                         "dash-dotted, diamonds", "dash-dot-dotted, pentagons"};
constexpr double kExactWidth = 2;
constexpr double kApproximateWidth = 1; // the textbook's approximation is drawn thin, as the lesser figure

class Plot {
public:
    Plot(const std::vector<SweepRow>& rows, bool timed, QChart& chart)
        : chart_(chart), varying_(VaryingSetting(rows)), series_(ByParameter(rows, varying_)), timed_(timed)
    {
        SetRange(rows);
        chart_.addAxis(x_, Qt::AlignBottom);
        chart_.addAxis(y_, Qt::AlignLeft);
        x_->setTitleText("Data field length k, characters");
        y_->setTitleText(timed ? "Throughput: data characters per character time"
                               : "Relative throughput: data characters ÷ characters sent");
        x_->setLabelFormat("%d");
        const SweepRow& first = rows.front();
        chart_.setTitle(
            QStringLiteral("%1 against k: %2 mode, %3N = %4 blocks, %5 from seed %6")
                .arg(timed ? "Throughput" : "Relative throughput")
                .arg(first.mode == sim::Mode::Demonstration ? "demonstration" : "experiment")
                .arg(timed ? QStringLiteral("round trip R = %1, ").arg(first.delay) + FixedSettings(first) : QString())
                .arg(first.blocks)
                .arg(first.runs == 1 ? QStringLiteral("1 run") : QStringLiteral("%1 runs").arg(first.runs))
                .arg(first.seed));
        for (const Series& series : series_)
            AddParameter(series, kPalette[series.colour]);
        AddKey();
        const double pad = std::max(0.5, 0.03 * (kHigh_ - kLow_));
        x_->setRange(kLow_ - pad, kHigh_ + pad);
        x_->setTickType(QValueAxis::TicksDynamic);
        x_->setTickAnchor(0);
        x_->setTickInterval(sim::RoundStep(std::max((kHigh_ - kLow_ + 2 * pad) / 8, 1.0))); // k is whole
        y_->setRange(0, std::min(1.0, yHigh_ * 1.1 + 0.01));
        y_->applyNiceNumbers();
        SetFonts();
    }

    // What needs the laid-out plot area: marker sizes and bars in pixels.
    void Decorate()
    {
        const double gap = SmallestGapInPixels();
        const double marker = std::clamp(0.8 * gap, 4.0, kMarkerSize);
        for (std::size_t i = 0; i < series_.size(); ++i)
            measured_[i]->setMarkerSize(marker);
        auto* clip = new QGraphicsRectItem(chart_.plotArea(), &chart_);
        clip->setPen(Qt::NoPen);
        clip->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        const double cap = std::min(kCapHalf, 0.3 * gap);
        for (std::size_t i = 0; i < series_.size(); ++i)
            AddBars(series_[i], *measured_[i], cap, clip);
    }

private:
    // The measured k; one k alone gets a span that shows the theory's shape and the optima.
    void SetRange(const std::vector<SweepRow>& rows)
    {
        for (const SweepRow& row : rows) {
            kLow_ = std::min<double>(kLow_, row.k);
            kHigh_ = std::max<double>(kHigh_, row.k);
        }
        if (kLow_ < kHigh_)
            return;
        kLow_ = std::min(kLow_, 0.0);
        kHigh_ = std::max(2 * kHigh_, kHigh_ + 10);
        for (const Series& series : series_) {
            if (const auto best = InteriorOptimum(series))
                kHigh_ = std::max<double>(kHigh_, 1.25 * *best);
        }
        kHigh_ = std::min<double>(kHigh_, sim::kMaxDataLength);
    }

    void SetFonts()
    {
        chart_.setTitleFont(PlotFont(17, true));
        chart_.legend()->setFont(PlotFont(14));
        for (QValueAxis* axis : {x_, y_}) {
            axis->setLabelsFont(PlotFont(14));
            axis->setTitleFont(PlotFont(15, true));
        }
    }

    // The settings that all the rows share, for the title: "W = 4, M = 8, "; the varying one and
    // those at their default are not named there.
    QString FixedSettings(const SweepRow& first) const
    {
        QString named;
        for (const Setting setting : kSettings) {
            if (setting != varying_ && SettingOf(first.mechanics, setting))
                named += SettingName(setting, first.mechanics) + ", ";
        }
        return named;
    }

    // What a series' curve is told apart by beside its colour: its method's line or, when a
    // setting varies, its value's.
    Qt::PenStyle LineOf(const Series& series) const
    {
        return varying_ ? kSettingLines[series.line] : gui::penStyleOf(series.run.method);
    }

    // The series that share a series' colour, in their order: one p's methods, or with a varying
    // setting one pair's values.
    std::vector<const Series*> SameColour(const Series& series) const
    {
        std::vector<const Series*> same;
        for (const Series& other : series_) {
            if (other.colour == series.colour)
                same.push_back(&other);
        }
        return same;
    }

    // The legend's entry for a colour, on its first curve, with its optimum k: in a timed plot
    // one for each of its curves, in the order the key's optimum names them.
    QString ParameterName(const Series& series) const
    {
        const auto optimum = [](const Series& s) {
            const std::optional<std::int32_t> best = InteriorOptimum(s);
            return best ? QString::number(*best) : QStringLiteral("none");
        };
        QString name = QStringLiteral("p = %1, q = %2").arg(series.run.p).arg(series.q, 0, 'g', 3);
        if (!timed_)
            return name + ", k_opt: " + optimum(series);
        if (varying_ && Several([](const Series& s) { return s.run.method; }))
            name += ", " + QString::fromUtf8(sim::MethodName(series.run.method));
        QStringList optima;
        for (const Series* other : SameColour(series))
            optima << optimum(*other);
        return name + ": k_opt " + optima.join('/');
    }

    // Whether the series differ in what `of` gives.
    template <typename Of>
    bool Several(Of of) const
    {
        return std::any_of(series_.begin(), series_.end(),
                           [&](const Series& s) { return of(s) != of(series_.front()); });
    }

    // The key's name for the optimum: in a timed plot it says which curve each k_opt is, by its
    // method or the varying setting's value.
    QString OptimumName() const
    {
        if (!timed_)
            return "optimum k of the theory";
        QStringList curves;
        for (const Series* series : SameColour(series_.front())) {
            curves << (varying_ ? SettingName(*varying_, series->run.mechanics)
                                : QString::fromUtf8(sim::MethodName(series->run.method)));
        }
        return "optimum k (k_opt: " + curves.join('/') + ")";
    }

    // The theory curve in segments, each exact or the textbook's approximation throughout; the
    // first carries the legend's `name`.
    void AddCurve(const Series& series, const QColor& colour, const QString& name)
    {
        std::vector<std::pair<double, TheoryPoint>> points;
        const double step = std::max(1.0, std::ceil((kHigh_ - kLow_) / kCurvePoints));
        for (double k = kLow_; k < kHigh_; k += step)
            points.emplace_back(k, TheoryAt(series, k));
        points.emplace_back(kHigh_, TheoryAt(series, kHigh_));
        for (std::size_t from = 0; from < points.size();) {
            const bool approximate = points[from].second.approximate;
            auto* segment = new QLineSeries;
            if (from == 0)
                segment->setName(name);
            std::size_t to = from;
            for (; to < points.size() && points[to].second.approximate == approximate; ++to)
                segment->append(points[to].first, Raise(points[to].second.value));
            Add(chart_, segment, colour, *x_, *y_);
            segment->setPen(QPen(colour, approximate ? kApproximateWidth : kExactWidth, LineOf(series)));
            drawnApproximate_ = drawnApproximate_ || approximate;
            from = to;
        }
    }

    void AddParameter(const Series& series, const QColor& colour)
    {
        const std::optional<std::int32_t> best = InteriorOptimum(series);
        const bool shown = best && *best >= kLow_ && *best <= kHigh_;
        AddCurve(series, colour, &series == SameColour(series).front() ? ParameterName(series) : QString());

        const auto marker = varying_ ? kSettingMarkers[series.line] : QScatterSeries::MarkerShapeCircle;
        auto* points = Markers(marker, kMarkerSize);
        for (const SweepRow* row : series.rows) {
            if (const Measurement* measured = Drawable(*row)) {
                points->append(row->k, measured->throughput);
                Raise(measured->throughput + BarHalf(*row));
                drawnBars_ = drawnBars_ || BarHalf(*row) > 0;
            }
        }
        drawnPoints_ = drawnPoints_ || points->count() > 0;
        measured_.push_back(Add(chart_, points, colour, *x_, *y_));

        auto* optimum = Markers(QScatterSeries::MarkerShapeStar, 20);
        if (shown)
            optimum->append(*best, TheoryAt(series, *best).value);
        drawnOptima_ = drawnOptima_ || shown;
        Add(chart_, optimum, colour, *x_, *y_)->setBorderColor(Qt::black);
    }

    // One entry each for the line, one for each method's line in a timed plot or for each value
    // of a varying setting, for the approximation's thin line, and for the points and the star
    // that the plot shows, in a colour of none of the p.
    void AddKey()
    {
        const auto line = [this](const QString& name, Qt::PenStyle style, double width = kExactWidth) {
            auto* theory = new QLineSeries;
            theory->setName(name);
            Add(chart_, theory, kKeyColour, *x_, *y_)->setPen(QPen(kKeyColour, width, style));
        };
        if (!timed_)
            line("theory: k/(k + 6)·(1 − q)^(k + 6)", Qt::SolidLine);
        for (const Series* series : SameColour(series_.front())) { // each curve of a colour once
            if (varying_)
                line(SettingName(*varying_, series->run.mechanics) + ", " + kSettingLooks[series->line],
                     kSettingLines[series->line]);
            else if (timed_)
                line(QString::fromUtf8(kMethodTheory[static_cast<std::size_t>(series->run.method)]),
                     gui::penStyleOf(series->run.method));
        }
        if (drawnApproximate_)
            line("≈ approximate, thin: the textbook's estimate", Qt::SolidLine, kApproximateWidth);
        if (drawnPoints_) {
            auto* measured = Markers(QScatterSeries::MarkerShapeCircle, kMarkerSize);
            measured->setName(drawnBars_ ? "measured, bars ±1.96 standard errors" : "measured");
            Add(chart_, measured, kKeyColour, *x_, *y_);
        }
        if (drawnOptima_) {
            auto* optimum = Markers(QScatterSeries::MarkerShapeStar, 20);
            optimum->setName(OptimumName());
            Add(chart_, optimum, kKeyColour, *x_, *y_)->setBorderColor(Qt::black);
        }
    }

    // The measurement when it has a throughput to draw: a run of no steps has none.
    static const Measurement* Drawable(const SweepRow& row)
    {
        return row.measured && std::isfinite(row.measured->throughput) ? &*row.measured : nullptr;
    }

    // Half the bar's height, 0 for no bar: one run has no spread to show.
    static double BarHalf(const SweepRow& row)
    {
        const Measurement* measured = Drawable(row);
        const double half = measured && row.runs > 1 ? kBarWidth * measured->throughputError : 0;
        return std::isfinite(half) ? half : 0;
    }

    // All bars of one p as one path in pixels: Qt Charts' cost grows faster than the number of
    // series it holds, and a series for each bar made a large sweep's plot take minutes.
    void AddBars(const Series& series, QScatterSeries& points, double cap, QGraphicsItem* parent)
    {
        QPainterPath path;
        for (const SweepRow* row : series.rows) {
            const double half = BarHalf(*row);
            if (half <= 0)
                continue;
            const double y = row->measured->throughput;
            const QPointF low = chart_.mapToPosition({double(row->k), y - half}, &points);
            const QPointF high = chart_.mapToPosition({double(row->k), y + half}, &points);
            path.moveTo(low);
            path.lineTo(high);
            if (cap >= 1) {
                for (const QPointF& end : {low, high}) {
                    path.moveTo(end.x() - cap, end.y());
                    path.lineTo(end.x() + cap, end.y());
                }
            }
        }
        if (path.isEmpty())
            return;
        auto* bars = new QGraphicsPathItem(path, parent);
        bars->setPen(QPen(points.color(), 1.5));
    }

    double SmallestGapInPixels() const
    {
        std::vector<double> ks;
        for (const Series& series : series_) {
            for (const SweepRow* row : series.rows)
                ks.push_back(row->k);
        }
        std::sort(ks.begin(), ks.end());
        double gap = std::numeric_limits<double>::infinity();
        for (std::size_t i = 1; i < ks.size(); ++i) {
            if (ks[i] > ks[i - 1])
                gap = std::min(gap, ks[i] - ks[i - 1]);
        }
        const double scale = chart_.plotArea().width() / (x_->max() - x_->min());
        return std::isfinite(gap) ? gap * scale : kMarkerSize * 10;
    }

    // Keeps the top of the y axis above everything drawn.
    double Raise(double y)
    {
        if (std::isfinite(y))
            yHigh_ = std::max(yHigh_, y);
        return y;
    }

    QChart& chart_;
    std::optional<Setting> varying_;
    std::vector<Series> series_;
    bool timed_ = false;
    std::vector<QScatterSeries*> measured_;   // one for each of series_
    QValueAxis* x_ = new QValueAxis(&chart_); // the chart's own, as its series are
    QValueAxis* y_ = new QValueAxis(&chart_);
    double kLow_ = std::numeric_limits<double>::infinity();
    double kHigh_ = -std::numeric_limits<double>::infinity();
    double yHigh_ = 0;
    bool drawnPoints_ = false; // what the legend's key has to explain
    bool drawnBars_ = false;
    bool drawnOptima_ = false;
    bool drawnApproximate_ = false;
};

} // namespace

QFont PlotFont(int pixels, bool bold)
{
    // Pixel sizes, not points: points turn into different pixels in SVG (72 per inch) and PNG (96).
    // The generic family, which fontconfig and every SVG reader know, rather than Qt's "Sans Serif".
    QFont font("sans-serif");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

std::unique_ptr<QGraphicsScene> DrawSweep(const std::vector<sweep::SweepRow>& rows, bool timed)
{
    CheckPlottable(RangeOf(rows)); // before any work, and so that grouping by p stays linear
    auto scene = std::make_unique<QGraphicsScene>(0, 0, kPlotWidth, kPlotHeight);
    auto* chart = new QChart;
    scene->addItem(chart); // the scene owns it
    Plot plot(rows, timed, *chart);
    chart->legend()->setAlignment(Qt::AlignRight); // a column: a row would cut the names short
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->setGeometry(scene->sceneRect());
    plot.Decorate();
    return scene;
}

} // namespace plot
