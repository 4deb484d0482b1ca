// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/DiagramPainter.h"

#include "lab/app/LabText.h"
#include "lab/app/Palette.h"
#include "lab/app/TransmissionModel.h"

#include "gui/QtText.h"

#include "sim/base/RoundStep.h"
#include "sim/channel/Framing.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

constexpr double kHeaderLines = 1.6;
constexpr double kLegendLines = 3.8;

// Where the parts go, and how time maps onto the height.
struct Layout {
    QRectF plot;
    double scale = 0; // the time scale's right edge
    double a = 0;     // station A's line
    double b = 0;     // station B's line
    std::int64_t top = 0;
    std::int64_t span = 1;
    double pixelsPerTime = 0;
    double lineHeight = 0;
    std::size_t received = 0; // the characters B received that are written beside a band

    double y(std::int64_t time) const { return plot.top() + static_cast<double>(time - top) * pixelsPerTime; }
};

Layout layoutOf(const QRectF& area, const QFontMetricsF& metrics, const lab::Setup* setup, std::int64_t top,
                std::int64_t span)
{
    Layout layout;
    layout.lineHeight = metrics.height();
    layout.plot = diagramPlot(area, metrics);
    // Room on the left for the time scale and the answers' labels, on the right for the
    // characters B received.
    const double widest = area.width() * 0.35;
    layout.scale = area.left() + metrics.horizontalAdvance(QString::number(top + span)) + 8;
    const double left = metrics.horizontalAdvance(LAB_TEXT("receipt") + u" 000000"_s) + 12;
    const bool written = setup && setup->run.k <= kLargestWrittenK;
    const double right =
        written ? metrics.horizontalAdvance(QString(sim::DrawCount(setup->run.k), u'Ф')) + 8 : area.width() * 0.08;
    layout.a = layout.scale + std::min(left, widest);
    layout.b = area.right() - std::min(right, widest);
    if (written) // as many as fit, where the diagram is narrow
        layout.received = std::min(static_cast<std::size_t>(sim::DrawCount(setup->run.k)),
                                   static_cast<std::size_t>(std::max(0.0, (area.right() - layout.b - 4) /
                                                                               metrics.horizontalAdvance(u'Ф'))));
    layout.top = top;
    layout.span = span;
    layout.pixelsPerTime = layout.plot.height() / static_cast<double>(std::max<std::int64_t>(span, 1));
    return layout;
}

void paintStations(QPainter& painter, const QRectF& area, const Layout& layout, const QFontMetricsF& metrics)
{
    painter.setPen(QPen(palette::kInk, 2));
    painter.drawLine(QPointF(layout.a, layout.plot.top()), QPointF(layout.a, layout.plot.bottom()));
    painter.drawLine(QPointF(layout.b, layout.plot.top()), QPointF(layout.b, layout.plot.bottom()));
    // Each name over its line, kept inside the diagram where the line is near its edge.
    for (const auto& [x, name] : {std::pair{layout.a, LAB_TEXT("station.a")}, std::pair{layout.b, LAB_TEXT("station.b")}}) {
        const double width = metrics.horizontalAdvance(name) + 4;
        const double left = std::clamp(x - width / 2, area.left(), area.right() - width);
        painter.drawText(QRectF(left, area.top(), width, layout.plot.top() - area.top()), Qt::AlignCenter, name);
    }
}

// Character times at round steps down the left edge, some two and a half lines apart.
void paintTimeScale(QPainter& painter, const Layout& layout)
{
    const double least = 2.5 * layout.lineHeight / std::max(layout.pixelsPerTime, 1e-12);
    const auto step = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(sim::RoundStep(least))));
    painter.setPen(QPen(palette::kGrey, 1));
    for (std::int64_t time = (layout.top + step - 1) / step * step; time <= layout.top + layout.span; time += step) {
        const double y = layout.y(time);
        painter.drawLine(QPointF(layout.scale - 4, y), QPointF(layout.scale, y));
        painter.drawText(QRectF(layout.plot.left(), y - layout.lineHeight / 2, layout.scale - layout.plot.left() - 6,
                                layout.lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(time));
    }
}

QString bandLabel(const lab::Mark& mark, bool roomForFate)
{
    QString label = QString::number(mark.transmission.block);
    if (!mark.transmission.intact)
        label += u" *"_s;
    if (mark.transmission.fate == sim::Fate::Discarded && roomForFate)
        label += u" "_s + LAB_TEXT("fate.discarded");
    return label;
}

void paintBand(QPainter& painter, const Layout& layout, const lab::Band& band, const lab::Setup& setup)
{
    const sim::Transmission& transmission = band.mark.transmission;
    const double top = layout.y(band.sent);
    const double bottom = layout.y(band.arrived);
    const double slant = (bottom - top) / 4;
    QPolygonF shape;
    shape << QPointF(layout.a, top) << QPointF(layout.b, top + slant) << QPointF(layout.b, bottom)
          << QPointF(layout.a, bottom - slant);

    QColor fill = transmission.intact ? palette::kBlue : palette::kVermillion;
    if (transmission.fate == sim::Fate::Discarded) {
        // Dropped by B whatever its verdict: grey and hatched, apart from the blocks B takes.
        painter.setBrush(QBrush(palette::kGrey, Qt::BDiagPattern));
        painter.setPen(QPen(palette::kGrey, 1, Qt::DashLine));
    } else {
        fill.setAlpha(90);
        painter.setBrush(fill);
        painter.setPen(QPen(fill.darker(130), 1));
    }
    // Qt fills an antialiased polygon some forty times slower than a plain one, which would make
    // the bands most of a repaint; their edges are nearly level, where antialiasing shows little.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPolygon(shape);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const double height = bottom - top;
    if (height < layout.lineHeight * 0.6)
        return; // too thin to carry a text: the table beside says the same
    painter.setPen(palette::kInk);
    const QRectF middle(layout.a, top, layout.b - layout.a, height);
    painter.drawText(middle, Qt::AlignCenter, bandLabel(band.mark, height >= layout.lineHeight));
    if (layout.received > 0) {
        const QString received = gui::toQString(lab::Received(setup, band.mark, layout.received));
        painter.drawText(QRectF(layout.b + 4, top, layout.plot.right() - layout.b, height),
                         Qt::AlignLeft | Qt::AlignVCenter, received);
    }
}

void paintArrowHead(QPainter& painter, QPointF tip, QPointF from, bool filled)
{
    const QLineF back(tip, from);
    const double size = 7;
    QLineF left = back;
    left.setLength(size);
    left.setAngle(back.angle() + 25);
    QLineF right = back;
    right.setLength(size);
    right.setAngle(back.angle() - 25);
    QPolygonF head;
    head << tip << left.p2() << right.p2();
    painter.setBrush(filled ? QBrush(painter.pen().color()) : QBrush(Qt::white));
    painter.setPen(QPen(painter.pen().color(), 1, Qt::SolidLine));
    painter.drawPolygon(head);
}

void paintAnswer(QPainter& painter, const Layout& layout, const lab::Answer& answer, bool labelled)
{
    // Receipts solid with a filled head, re-requests dashed with an open one.
    const QColor colour = answer.receipt ? palette::kBluishGreen : palette::kVermillion;
    painter.setPen(QPen(colour, 1.5, answer.receipt ? Qt::SolidLine : Qt::DashLine));
    const QPointF from(layout.b, layout.y(answer.from));
    const QPointF tip(layout.a, layout.y(answer.reaches));
    painter.drawLine(from, tip);
    paintArrowHead(painter, tip, from, answer.receipt);
    if (!labelled)
        return;
    painter.setPen(colour.darker(150));
    const QString label =
        (answer.receipt ? LAB_TEXT("receipt") : LAB_TEXT("rerequest")) + u" "_s + QString::number(answer.block);
    painter.drawText(QRectF(layout.scale, tip.y() - layout.lineHeight, layout.a - layout.scale - 4, layout.lineHeight),
                     Qt::AlignRight | Qt::AlignBottom, label);
}

// A stretch in which A sends nothing, on A's side of its line: `name` says why.
void paintIdle(QPainter& painter, const Layout& layout, const lab::Idle& idle, const QString& name)
{
    const double from = layout.y(idle.from);
    const double to = layout.y(idle.to);
    painter.setPen(QPen(palette::kReddishPurple, 3, Qt::DotLine));
    painter.drawLine(QPointF(layout.a - 6, from), QPointF(layout.a - 6, to));
    if (to - from >= layout.lineHeight * 0.8)
        painter.drawText(QRectF(layout.scale, from, layout.a - layout.scale - 10, to - from),
                         Qt::AlignRight | Qt::AlignVCenter, name);
}

// The legend's items flow along the bottom, wrapping onto the next line where one would not fit.
class LegendFlow {
public:
    LegendFlow(QPainter& painter, const QRectF& area, double top, double row)
        : painter_(painter), area_(area), x_(area.left() + 4), y_(top), row_(row)
    {
    }

    void swatch(const QBrush& brush, const QPen& pen, const QString& text)
    {
        const QRectF mark = place(18, text);
        painter_.setPen(pen);
        painter_.setBrush(brush);
        painter_.drawRect(mark.adjusted(0, 3, 0, -3));
        label(mark, text);
    }

    void line(const QPen& pen, const QString& text)
    {
        const QRectF mark = place(30, text);
        painter_.setPen(pen);
        painter_.drawLine(QPointF(mark.left(), mark.center().y()), QPointF(mark.right(), mark.center().y()));
        label(mark, text);
    }

private:
    QRectF place(double markWidth, const QString& text)
    {
        const double width = markWidth + 4 + painter_.fontMetrics().horizontalAdvance(text) + 12;
        if (x_ + width > area_.right() && x_ > area_.left() + 4) {
            x_ = area_.left() + 4;
            y_ += row_;
        }
        const QRectF mark(x_, y_, markWidth, row_);
        x_ += width;
        return mark;
    }

    void label(const QRectF& mark, const QString& text)
    {
        painter_.setPen(palette::kInk);
        painter_.drawText(QRectF(mark.right() + 4, mark.top(), area_.right() - mark.right(), row_),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    QPainter& painter_;
    QRectF area_;
    double x_;
    double y_;
    double row_;
};

void paintLegend(QPainter& painter, const QRectF& area, const Layout& layout, const QString& idle)
{
    LegendFlow legend(painter, area, layout.plot.bottom() + layout.lineHeight * 0.2, layout.lineHeight * 1.2);
    QColor intact = palette::kBlue;
    intact.setAlpha(90);
    QColor corrupted = palette::kVermillion;
    corrupted.setAlpha(90);
    legend.swatch(intact, QPen(palette::kBlue), LAB_TEXT("fate.delivered"));
    legend.swatch(corrupted, QPen(palette::kVermillion), u"* "_s + LAB_TEXT("fate.rerequested"));
    legend.swatch(QBrush(palette::kGrey, Qt::BDiagPattern), QPen(palette::kGrey, 1, Qt::DashLine),
                  LAB_TEXT("fate.discarded"));
    legend.line(QPen(palette::kBluishGreen, 1.5), LAB_TEXT("receipt"));
    legend.line(QPen(palette::kVermillion, 1.5, Qt::DashLine), LAB_TEXT("rerequest"));
    legend.line(QPen(palette::kReddishPurple, 3, Qt::DotLine), idle);
}

} // namespace

QRectF diagramPlot(const QRectF& area, const QFontMetricsF& metrics)
{
    return area.adjusted(0, metrics.height() * kHeaderLines, 0, -metrics.height() * kLegendLines);
}

std::int64_t diagramSpan(const QRectF& area, const QFontMetricsF& metrics, const lab::Geometry& geometry)
{
    const double bandsInView = diagramPlot(area, metrics).height() / metrics.height();
    const auto fitting = static_cast<std::int64_t>(static_cast<double>(geometry.timing.length) * bandsInView);
    return std::clamp(fitting, std::max<std::int64_t>(geometry.timing.length, 1), geometry.DefaultSpan());
}

void paintDiagram(QPainter& painter, const QRectF& area, const lab::Setup* setup, const lab::History& history,
                  std::int64_t top)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const QFontMetricsF metrics(painter.font());
    const lab::Geometry geometry = setup ? lab::Geometry::Of(*setup) : lab::Geometry{};
    const std::int64_t span = setup ? diagramSpan(area, metrics, geometry) : 1;
    const Layout layout = layoutOf(area, metrics, setup, top, span);
    paintStations(painter, area, layout, metrics);
    // The wait method's A is idle while it waits for each answer; the others' when the window of
    // blocks in flight is full, or at the end.
    const QString idle = setup && setup->run.method == sim::Method::Wait ? LAB_TEXT("wait.idle") : LAB_TEXT("idle");
    if (setup) {
        const lab::Frame frame = lab::FrameOf(history, geometry, top, span);
        painter.setClipRect(layout.plot.adjusted(-area.width(), 0, area.width(), 0));
        paintTimeScale(painter, layout);
        for (const lab::Band& band : frame.bands)
            paintBand(painter, layout, band, *setup);
        // An answer's label needs a line of its own: with answers closer than that, the line
        // styles and the table tell them apart.
        const bool labelled = static_cast<double>(geometry.SlotTime()) * layout.pixelsPerTime >= layout.lineHeight;
        for (const lab::Answer& answer : frame.answers)
            paintAnswer(painter, layout, answer, labelled);
        for (const lab::Idle& stretch : frame.idle)
            paintIdle(painter, layout, stretch, LAB_TEXT("idle"));
        for (const lab::Idle& stretch : frame.waits)
            paintIdle(painter, layout, stretch, LAB_TEXT("wait.idle"));
        painter.setClipping(false);
    }
    paintLegend(painter, area, layout, idle);
    painter.restore();
}

} // namespace labui
