/*
 * Draws a sweep's rows as a Qt chart and returns the encoded file's bytes. PlotSweep makes sure an
 * application object exists, builds a Plot from the rows and renders it once into either a PNG
 * image or an SVG generator, both writing into an in-memory buffer. Plot's constructor does all
 * the building: it finds the k range, groups the rows by p with ByParameter, and for each p adds a
 * theory curve, measured points with optional error bars and an optimum star. Raise records the
 * highest y drawn, so the y axis is sized only after every series exists.
 */
#include "tools/batch/SweepPlot.h"

#include <QApplication>
#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace batch {
namespace {

constexpr double kBarWidth = 1.96; // standard errors either side of a measured point
// Upper bound on the theory curve's samples: the step is the k span over this, rounded up and at
// least 1, so a span of 10000 gives a step of 5.
constexpr int kCurvePoints = 2000;

// The rows of one p, in the order of the k list.
struct Series {
    std::int32_t p = 0;
    double q = 0;
    // Pointers into the caller's rows, valid only while that vector lives unchanged.
    std::vector<const SweepRow*> rows;
};

// Groups by p in the order each p first appears, searching linearly per row; q comes from the
// first row of each p, and later rows' q are not read.
std::vector<Series> ByParameter(const std::vector<SweepRow>& rows)
{
    std::vector<Series> series;
    for (const SweepRow& row : rows) {
        auto it = std::find_if(series.begin(), series.end(), [&row](const Series& s) { return s.p == row.p; });
        if (it == series.end())
            it = series.insert(series.end(), Series{row.p, row.q, {}});
        it->rows.push_back(&row);
    }
    return series;
}

// 1, 2 or 5 times a power of ten, at least `least` and at least 1: k is a whole number.
double RoundStep(double least)
{
    // The power of ten at or below `least`, with `least` clamped up to 1: least 37 gives power 10
    // and the loop returns 50; least 0.3 returns 1.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(least, 1.0))));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= least)
            return factor * power;
    }
    // Reached when `least` is above five times the power, as least 7 gives 10.
    return 10 * power;
}

double TheoryAt(double q, double k)
{
    // Truncates k to a whole number; the curve samples are whole anyway, since kLow_ and the step
    // are.
    return TheoreticalThroughput(static_cast<std::int32_t>(k), IntactShare(q, static_cast<std::int32_t>(k)));
}

// Adds `series` on both axes, in `colour`; its legend entry is hidden when it has no name.
template <typename S>
S* Add(QChart& chart, S* series, const QColor& colour, QValueAxis& x, QValueAxis& y)
{
    // The series must be on the chart before attachAxis and before the legend has a marker for it.
    chart.addSeries(series);
    series->attachAxis(&x);
    series->attachAxis(&y);
    series->setColor(colour);
    // Only error bars are unnamed here, so each bar would otherwise get its own legend entry.
    if (series->name().isEmpty())
        chart.legend()->markers(series).front()->setVisible(false);
    return series;
}

class Plot {
public:
    // `rows` must not be empty: the title reads rows.front().
    explicit Plot(const std::vector<SweepRow>& rows)
    {
        for (const SweepRow& row : rows) {
            kLow_ = std::min<double>(kLow_, row.k);
            kHigh_ = std::max<double>(kHigh_, row.k);
        }
        // Caps are a quarter of the smallest gap between distinct k, so neighbouring bars never
        // meet: k 5, 10, 20 gives a gap of 5 and caps 1.25 either side.
        barHalf_ = 0.25 * SmallestGap(rows);
        chart_.addAxis(x_, Qt::AlignBottom);
        chart_.addAxis(y_, Qt::AlignLeft);
        x_->setTitleText("Data field length k, characters");
        y_->setTitleText("Relative throughput, data characters ÷ characters sent");
        x_->setLabelFormat("%d");
        // Mode, blocks, runs and seed in the title come from the first row only.
        const SweepRow& first = rows.front();
        chart_.setTitle(QStringLiteral("Relative throughput against k: %1 mode, N = %2 blocks, %3 run(s) "
                                       "from seed %4%5")
                            .arg(first.mode == sim::Mode::Demonstration ? "demonstration" : "experiment")
                            .arg(first.blocks)
                            .arg(first.runs)
                            .arg(first.seed)
                            .arg(first.runs > 1 ? "; bars: ±1.96 standard errors" : ""));
        const std::vector<Series> series = ByParameter(rows);
        for (std::size_t i = 0; i < series.size(); ++i)
            AddParameter(series[i], QColor::fromHsv(static_cast<int>(i * 360 / series.size() + 210) % 360, 220, 200));
        // At least a whole cap width beyond the outermost k, so edge bars stay inside the axis.
        const double pad = std::max(1.0, 2 * barHalf_);
        x_->setRange(kLow_ - pad, kHigh_ + pad);
        x_->setTickType(QValueAxis::TicksDynamic);
        x_->setTickAnchor(0);
        // Aims at about eight ticks on multiples of a 1, 2 or 5 step: k 1 to 100 with pad 1 gives
        // 102 / 8 = 12.75, so ticks every 20.
        x_->setTickInterval(RoundStep((kHigh_ - kLow_ + 2 * pad) / 8));
        // Set only after every series is added, since Raise has then seen every y; 10% above the
        // highest plus 0.01, never above 1.
        y_->setRange(0, std::min(1.0, yHigh_ * 1.1 + 0.01));
        y_->applyNiceNumbers();
        chart_.legend()->setAlignment(Qt::AlignRight); // a column: a row would cut the names short
    }

    void Render(QPaintDevice& device)
    {
        QGraphicsScene scene;
        // The scene is local and deletes its items when destroyed, so chart_, a member, is removed
        // again before the scene goes.
        scene.addItem(&chart_);
        const QRectF area(0, 0, kPlotWidth, kPlotHeight);
        chart_.setGeometry(area);
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        // The image's pixels start uninitialised; the fill gives both formats a white background.
        painter.fillRect(area, Qt::white);
        scene.render(&painter, area, area);
        painter.end();
        scene.removeItem(&chart_);
    }

private:
    // Only pairs with strictly increasing k count, so rows sharing a k (different p) give no zero
    // gap; one distinct k gives 1.
    static double SmallestGap(const std::vector<SweepRow>& rows)
    {
        double gap = std::numeric_limits<double>::infinity();
        for (const SweepRow& a : rows) {
            for (const SweepRow& b : rows) {
                if (a.k < b.k)
                    gap = std::min<double>(gap, b.k - a.k);
            }
        }
        return std::isfinite(gap) ? gap : 1;
    }

    void AddParameter(const Series& series, const QColor& colour)
    {
        auto* curve = new QLineSeries;
        curve->setName(QStringLiteral("p = %1 theory, q = %2").arg(series.p).arg(series.q, 0, 'g', 3));
        const double step = std::max(1.0, std::ceil((kHigh_ - kLow_) / kCurvePoints));
        // Stops short of kHigh_; the append after the loop puts the curve's last point exactly on
        // it, and a single k gives a one-point curve.
        for (double k = kLow_; k < kHigh_; k += step)
            curve->append(k, Raise(TheoryAt(series.q, k)));
        curve->append(kHigh_, Raise(TheoryAt(series.q, kHigh_)));
        Add(chart_, curve, colour, *x_, *y_);

        auto* points = new QScatterSeries;
        points->setName(QStringLiteral("p = %1 measured").arg(series.p));
        points->setMarkerSize(9);
        for (const SweepRow* row : series.rows) {
            // Rows with no measurement get no point.
            if (!row->measured)
                continue;
            const Measurement& m = *row->measured;
            points->append(row->k, Raise(m.throughput));
            if (row->runs > 1)
                AddBar(row->k, m.throughput, kBarWidth * m.throughputError, colour);
        }
        Add(chart_, points, colour, *x_, *y_);

        auto* optimum = new QScatterSeries;
        optimum->setMarkerShape(QScatterSeries::MarkerShapeStar);
        optimum->setMarkerSize(20);
        // The optimum comes from the series' first row; outside the k range it gets no star, only
        // the legend note.
        const std::optional<std::int32_t> best = series.rows.front()->kOpt;
        const bool shown = best && *best >= kLow_ && *best <= kHigh_;
        optimum->setName(best ? QStringLiteral("p = %1 optimum k = %2%3")
                                    .arg(series.p)
                                    .arg(*best)
                                    .arg(shown ? "" : " (off the plot)")
                              : QStringLiteral("p = %1 no optimum").arg(series.p));
        if (shown)
            optimum->append(*best, TheoryAt(series.q, *best));
        // Added even when empty, so every p keeps a legend entry for its optimum.
        Add(chart_, optimum, colour, *x_, *y_);
    }

    // An error bar shaped like "I": one polyline through both caps and the stem.
    void AddBar(double k, double y, double half, const QColor& colour)
    {
        auto* bar = new QLineSeries;
        const double low = y - half;
        // Only the top goes through Raise; the bottom can only lie lower.
        const double high = Raise(y + half);
        // The path draws the bottom cap left to right, returns to the middle, climbs the stem,
        // then draws the top cap.
        bar->append({{k - barHalf_, low}, {k + barHalf_, low}, {k, low}, {k, high}, {k - barHalf_, high},
                     {k + barHalf_, high}});
        Add(chart_, bar, colour, *x_, *y_);
    }

    // Keeps the top of the y axis above everything drawn.
    double Raise(double y)
    {
        // NaN or infinite values are still returned but leave the axis top unchanged.
        if (std::isfinite(y))
            yHigh_ = std::max(yHigh_, y);
        return y;
    }

    QChart chart_;
    // Parented to chart_ so they die with it; declared after chart_ so that it already exists when
    // they are made.
    QValueAxis* x_ = new QValueAxis(&chart_); // the chart's own, as its series are
    QValueAxis* y_ = new QValueAxis(&chart_);
    // Infinite so that the first row sets both bounds.
    double kLow_ = std::numeric_limits<double>::infinity();
    double kHigh_ = -std::numeric_limits<double>::infinity();
    double barHalf_ = 0.25;
    double yHigh_ = 0;
};

} // namespace

std::string PlotSweep(const std::vector<SweepRow>& rows, PlotFormat format)
{
    // Charts are graphics widgets, which need an application object but never a screen: the
    // offscreen platform, unless the user chose one, keeps the plot working without a display.
    std::unique_ptr<QApplication> application;
    if (!QApplication::instance()) {
        // The last argument 0 leaves a platform the user set untouched.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "rosoj-batch";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    // Made after the application, so destroyed before it at return.
    Plot plot(rows);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (format == PlotFormat::Png) {
        QImage image(kPlotWidth, kPlotHeight, QImage::Format_ARGB32_Premultiplied);
        plot.Render(image);
        image.save(&buffer, "PNG");
        return buffer.data().toStdString();
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize({kPlotWidth, kPlotHeight});
    // The viewBox in pixels makes the drawing's coordinates match the chart geometry Render sets.
    svg.setViewBox(QRect(0, 0, kPlotWidth, kPlotHeight));
    svg.setTitle("Relative throughput against k");
    plot.Render(svg);
    // The generator gives the size in millimetres, which no reader turns back into exactly the
    // pixels meant; the size in pixels is what the viewBox says already.
    QString text = QString::fromUtf8(buffer.data());
    // Rewrites the root svg element's width and height as plain pixel numbers.
    text.replace(QRegularExpression(R"(<svg width="[^"]*" height="[^"]*")"),
                 QStringLiteral(R"(<svg width="%1" height="%2")").arg(kPlotWidth).arg(kPlotHeight));
    return text.toStdString();
}

} // namespace batch
