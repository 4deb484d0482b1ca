// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/ChartPainter.h"

#include "lab/app/LabText.h"
#include "lab/app/Palette.h"

#include "gui/MethodLook.h"
#include "gui/QtText.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// A range of k this wide reads better on a log scale, where the best ks of a long round trip
// and of none sit on one chart.
constexpr double kLogScaleFrom = 60;

// Maps chart values onto the plot rectangle. x() and y() clamp to its edges, so a value beyond an
// axis lands on the border rather than outside the frame.
struct Axes {
    QRectF plot;
    double largestK = 1;
    double largestThroughput = 1; // the top of the η axis, a whole number of steps
    double throughputStep = 0.2;
    int decimals = 1;
    bool logarithmic = false;

    double x(double k) const
    {
        // Linear: k 1 sits at the left edge and largestK at the right; with largestK 41, k 21
        // gives share 0.5. Log: log(k)/log(largestK) also puts k 1 at the left edge. largestK of
        // at least 2 keeps both divisors above zero.
        const double share = logarithmic ? std::log(k) / std::log(largestK) : (k - 1) / std::max(largestK - 1, 1.0);
        return plot.left() + std::clamp(share, 0.0, 1.0) * plot.width();
    }
    double y(double throughput) const
    {
        // Qt's y grows downward, so throughput 0 lands on plot.bottom() and largestThroughput on
        // plot.top().
        return plot.bottom() - std::clamp(throughput / largestThroughput, 0.0, 1.0) * plot.height();
    }
};

bool anyApproximate(const lab::Chart& chart)
{
    // True when any theory point of any series is approximate; only then does the legend add a
    // line naming the approximation.
    return std::any_of(chart.Series().begin(), chart.Series().end(), [](const lab::ChartSeries& series) {
        return std::any_of(series.theory.begin(), series.theory.end(),
                           [](const lab::ChartPoint& point) { return point.approximate; });
    });
}

Axes axesOf(const QRectF& area, const QFontMetricsF& metrics, const lab::Chart& chart, double titleHeight)
{
    Axes axes;
    const double line = metrics.height();
    // Title and legend above, the k axis's numbers and caption below, the η axis's on the left.
    axes.plot = area.adjusted(metrics.horizontalAdvance(u"0.000"_s) + line * 1.8, titleHeight + line * 5.1, -line,
                              -line * 2.8);
    // Widened to every measured k, so a measured point beyond the theory's range still falls
    // inside the plot rather than on its clamped edge.
    axes.largestK = static_cast<double>(chart.LargestK());
    for (const lab::ChartSeries& series : chart.Series())
        for (const lab::ChartPoint& point : series.measured)
            axes.largestK = std::max(axes.largestK, point.k);
    axes.largestK = std::max(axes.largestK, 2.0);
    // Top, step and decimals are taken together from the chart, so the gridlines fall on whole
    // steps and the labels carry matching decimals.
    const lab::ThroughputAxis throughput = chart.Axis(6);
    axes.largestThroughput = throughput.top;
    axes.throughputStep = throughput.step;
    axes.decimals = throughput.decimals;
    // From largestK 60 upward the k axis turns logarithmic.
    axes.logarithmic = axes.largestK >= kLogScaleFrom;
    return axes;
}

// Logarithmic: 1, 10, 100 and so on, up to largestK. Linear: a power of ten no larger than half of
// largestK; largestK 40 gives floor(log10 20) = 1, step 10, ticks 1, 10, 20, 30, 40. With largestK
// 2 the step is 1, and the k > 1 test stops 1 from being added twice.
std::vector<double> kTicks(const Axes& axes)
{
    std::vector<double> ticks;
    if (axes.logarithmic) {
        for (double k = 1; k <= axes.largestK; k *= 10)
            ticks.push_back(k);
        return ticks;
    }
    const double step = std::max(1.0, std::pow(10.0, std::floor(std::log10(axes.largestK / 2))));
    ticks.push_back(1);
    for (double k = step; k <= axes.largestK; k += step)
        if (k > 1)
            ticks.push_back(k);
    return ticks;
}

void paintFrame(QPainter& painter, const QRectF& area, const Axes& axes, const QFontMetricsF& metrics,
                lab::Language language)
{
    const double line = metrics.height();
    painter.setPen(QPen(palette::kGrey, 0.5));
    // Rounded because the top is a whole number of steps but the division can fall just short,
    // such as 1.2 / 0.2 giving 5.999…, which truncation would cut to 5.
    const int steps = static_cast<int>(std::lround(axes.largestThroughput / axes.throughputStep));
    for (int i = 0; i <= steps; ++i) {
        const double throughput = axes.throughputStep * i;
        const double y = axes.y(throughput);
        painter.drawLine(QPointF(axes.plot.left(), y), QPointF(axes.plot.right(), y));
        // Ink for the number, then back to the thin grey pen for the next gridline.
        painter.setPen(palette::kInk);
        painter.drawText(QRectF(area.left(), y - line / 2, axes.plot.left() - area.left() - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter,
                         gui::toQString(lab::Fixed(throughput, axes.decimals, language)));
        painter.setPen(QPen(palette::kGrey, 0.5));
    }
    for (const double k : kTicks(axes)) {
        const double x = axes.x(k);
        painter.drawLine(QPointF(x, axes.plot.top()), QPointF(x, axes.plot.bottom()));
        painter.setPen(palette::kInk);
        // Each k label is centred in an 80-pixel box under its tick; k is a whole number on either
        // scale.
        painter.drawText(QRectF(x - 40, axes.plot.bottom() + 2, 80, line), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(static_cast<long long>(k)));
        painter.setPen(QPen(palette::kGrey, 0.5));
    }
    painter.setPen(QPen(palette::kInk, 1));
    painter.setBrush(Qt::NoBrush);
    // The frame goes on after the gridlines, so it is drawn over their ends.
    painter.drawRect(axes.plot);
    // In a small view the captions keep their ends, the k and the η that the numbers are.
    painter.drawText(QRectF(axes.plot.left(), axes.plot.bottom() + line * 1.3, axes.plot.width(), line * 1.4),
                     Qt::AlignCenter, metrics.elidedText(LAB_TEXT("chart.x"), Qt::ElideLeft, axes.plot.width()));
    // save() and restore() undo the translation and the rotation. After rotating by -90 the
    // caption runs bottom to top, centred on the plot's vertical middle.
    painter.save();
    painter.translate(area.left() + line * 0.2, axes.plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-axes.plot.height() / 2, 0, axes.plot.height(), line), Qt::AlignCenter,
                     metrics.elidedText(LAB_TEXT("chart.y"), Qt::ElideLeft, axes.plot.height()));
    painter.restore();
}

void paintMeasured(QPainter& painter, const QPointF& at, const QColor& colour)
{
    painter.setPen(QPen(palette::kInk, 1));
    painter.setBrush(colour);
    // An 8 by 8 square centred on the point.
    painter.drawRect(QRectF(at.x() - 4, at.y() - 4, 8, 8));
}

// An approximate stretch of a curve is drawn thin and light: the textbook's, not the model's.
QPen curvePen(sim::Method method, bool approximate)
{
    QColor colour = gui::colourOf(method);
    if (approximate)
        colour.setAlpha(110);
    return QPen(colour, approximate ? 1 : 2, gui::penStyleOf(method));
}

void paintCurve(QPainter& painter, const Axes& axes, const lab::ChartSeries& series)
{
    painter.setBrush(Qt::NoBrush);
    // Each stretch of points alike, joined to the next stretch's first point.
    const std::vector<lab::ChartPoint>& points = series.theory;
    // Walks stretches of equal `approximate` flags. With flags F F T T F, points 0 to 2 are drawn
    // solid, 2 to 4 light, then 4 alone. The extra point, clipped by min() at the end, joins the
    // stretches without a gap. Each stretch takes the pen of its first point.
    for (std::size_t from = 0; from < points.size();) {
        std::size_t to = from + 1;
        while (to < points.size() && points[to].approximate == points[from].approximate)
            ++to;
        QPolygonF curve;
        for (std::size_t i = from; i < std::min(to + 1, points.size()); ++i)
            curve << QPointF(axes.x(points[i].k), axes.y(points[i].throughput));
        painter.setPen(curvePen(series.method, points[from].approximate));
        painter.drawPolyline(curve);
        from = to;
    }
}

void paintSeries(QPainter& painter, const Axes& axes, const lab::ChartSeries& series, const QFontMetricsF& metrics)
{
    const QColor colour = gui::colourOf(series.method);
    paintCurve(painter, axes, series);
    // The ring and its label appear only when the series has a best point.
    if (series.best) {
        const QPointF at(axes.x(series.best->k), axes.y(series.best->throughput));
        painter.setPen(QPen(colour, 2));
        painter.drawEllipse(at, 5, 5);
        painter.setPen(colour.darker(140));
        const QString label =
            LAB_TEXT("chart.kopt") + u" = "_s + QString::number(static_cast<long long>(series.best->k));
        // Beside the ring, on its left where the right would run past the plot.
        const double width = metrics.horizontalAdvance(label) + 2;
        // With the ring at x 500, a label 60 wide and the plot's right edge at 550, 500 + 7 + 60 =
        // 567 is past the edge, so the label goes on the left.
        const bool left = at.x() + 7 + width > axes.plot.right();
        painter.drawText(QRectF(left ? at.x() - 7 - width : at.x() + 7, at.y() - metrics.height() - 2, width,
                                metrics.height()),
                         (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom, label);
    }
    for (const lab::ChartPoint& point : series.measured)
        paintMeasured(painter, QPointF(axes.x(point.k), axes.y(point.throughput)), colour);
}

void paintLegend(QPainter& painter, const QRectF& area, const lab::Chart& chart, const QFontMetricsF& metrics,
                 double top)
{
    // One row per series, a little more than a line apart, then one row for the measured points.
    const double line = metrics.height() * 1.05;
    double y = top;
    const double x = area.left() + metrics.height() * 2;
    for (const lab::ChartSeries& series : chart.Series()) {
        painter.setPen(QPen(gui::colourOf(series.method), 2, gui::penStyleOf(series.method)));
        painter.drawLine(QPointF(x, y + line / 2), QPointF(x + 36, y + line / 2));
        painter.setPen(palette::kInk);
        // Text room from after the sample line to the area's right edge; longer method names are
        // cut at their end.
        const double width = area.right() - x - 42;
        painter.drawText(QRectF(x + 42, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(methodText(series.method), Qt::ElideRight, width));
        y += line;
    }
    painter.setPen(QPen(palette::kInk, 1));
    painter.setBrush(palette::kGrey);
    painter.drawRect(QRectF(x + 14, y + line / 2 - 4, 8, 8));
    const QString measured = LAB_TEXT("chart.measured");
    painter.drawText(QRectF(x + 42, y, area.right() - x - 42, line), Qt::AlignLeft | Qt::AlignVCenter, measured);
    // Without approximate points the legend ends with the measured points' row.
    if (!anyApproximate(chart))
        return;
    // On the measured points' line: two short words.
    const double after = x + 42 + metrics.horizontalAdvance(measured) + metrics.height() * 1.5;
    QColor light = palette::kInk;
    light.setAlpha(110);
    painter.setPen(QPen(light, 1));
    painter.drawLine(QPointF(after, y + line / 2), QPointF(after + 36, y + line / 2));
    painter.setPen(palette::kInk);
    const double width = area.right() - after - 42;
    painter.drawText(QRectF(after + 42, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(LAB_TEXT("chart.approximate"), Qt::ElideRight, width));
}

// The title in bold across the top, as many lines as it takes; where it would take more than
// `mostLines`, the chart's caption alone. Returns its height.
double paintTitle(QPainter& painter, const QRectF& area, const QString& title, int mostLines)
{
    // Measured in the bold font that draws the title. The 1-pixel slack keeps exactly `mostLines`
    // lines from counting as too many: with mostLines 2 and a line height of 16, only a height
    // over 33 switches to the caption.
    QFont bold = painter.font();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    const QRectF room(area.left() + metrics.height(), area.top(), area.width() - 2 * metrics.height(), area.height());
    QRectF used = metrics.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, title);
    QString shown = title;
    if (used.height() > metrics.height() * mostLines + 1) {
        shown = LAB_TEXT("chart");
        used = metrics.boundingRect(room, Qt::AlignHCenter | Qt::TextWordWrap, shown);
    }
    painter.save();
    painter.setFont(bold);
    painter.setPen(palette::kInk);
    painter.drawText(QRectF(room.left(), area.top() + metrics.height() * 0.15, room.width(), used.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, shown);
    painter.restore();
    // The height used, plus 0.3 of a line: 0.15 above the text and 0.15 below it.
    return used.height() + metrics.height() * 0.3;
}

} // namespace

QString chartTitle(const lab::Chart& chart, lab::Language language)
{
    QString title;
    // The title's parts are joined in the order lab::ChartTitle gives them.
    for (const lab::Message& part : lab::ChartTitle(chart, language))
        title += messageText(part);
    return title;
}

void paintChart(QPainter& painter, const QRectF& area, const lab::Chart& chart, lab::Language language,
                int titleLines)
{
    // Matched by restore() at the end, so the caller's painter comes back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const QFontMetricsF metrics(painter.font());
    // The title is painted first because its height sets where the legend and the plot begin.
    const double titleHeight = paintTitle(painter, area, chartTitle(chart, language), titleLines);
    const Axes axes = axesOf(area, metrics, chart, titleHeight);
    paintFrame(painter, area, axes, metrics, language);
    // The clip reaches 8 pixels past the sides and the bottom for the rings and the squares, and
    // two lines above the plot for the best-k labels.
    painter.setClipRect(axes.plot.adjusted(-8, -metrics.height() * 2, 8, 8));
    for (const lab::ChartSeries& series : chart.Series())
        paintSeries(painter, axes, series, metrics);
    painter.setClipping(false);
    // Painted after clipping is turned off, starting right under the title, in the room that
    // axesOf left above the plot.
    paintLegend(painter, area, chart, metrics, area.top() + titleHeight);
    painter.restore();
}

} // namespace labui
