// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/DiagramPainter.h"

#include "lab/app/LabText.h"
#include "lab/app/Palette.h"

#include "gui/QtText.h"

#include "sim/base/RoundStep.h"
#include "sim/channel/Framing.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

constexpr double kHeaderLines = 1.6;
// Narrower than this, a diagram (one of three side by side) leaves out the answers' names and
// the characters B received, and keeps the room for its bands.
constexpr double kRoomyWidth = 360;
// How far a lost answer gets before it stops, of the way back to A.
constexpr double kLostShare = 0.55;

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
    bool roomy = true;        // room for the answers' names beside A
    std::size_t received = 0; // the characters B received that are written beside a band

    double y(std::int64_t time) const { return plot.top() + static_cast<double>(time - top) * pixelsPerTime; }
};

Layout layoutOf(const QRectF& area, const QFontMetricsF& metrics, const lab::Setup* setup, std::int64_t top,
                std::int64_t span)
{
    Layout layout;
    layout.lineHeight = metrics.height();
    layout.plot = diagramPlot(area, metrics);
    layout.roomy = area.width() >= kRoomyWidth;
    // Room on the left for the time scale and the answers' labels, on the right for the
    // characters B received.
    const double widest = area.width() * 0.35;
    layout.scale = area.left() + metrics.horizontalAdvance(QString::number(top + span)) + 8;
    const double left = layout.roomy ? metrics.horizontalAdvance(LAB_TEXT("receipt") + u" 000000"_s) + 12 : 14;
    const bool written = layout.roomy && setup && setup->run.k <= kLargestWrittenK;
    const double right = written ? metrics.horizontalAdvance(QString(sim::DrawCount(setup->run.k), u'Ф')) + 8
                                 : area.width() * 0.08;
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

// What B made of a block, as its band shows it.
enum class BandKind { Delivered, Corrupted, Dropped, Copy, Misdelivered };

BandKind kindOf(const lab::Mark& mark)
{
    const sim::Transmission& transmission = mark.transmission;
    if (transmission.fate == sim::Fate::Misdelivered)
        return BandKind::Misdelivered;
    if (mark.copy)
        return BandKind::Copy;
    if (transmission.fate == sim::Fate::Discarded)
        return BandKind::Dropped;
    return transmission.intact ? BandKind::Delivered : BandKind::Corrupted;
}

struct Look {
    QBrush brush;
    QPen pen;
};

QColor translucent(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// Each kind its colour and, apart from colour, its hatch or outline: the blocks B took filled,
// the ones it dropped hatched (a copy in the colour of an intact block, since it is one).
Look lookOf(BandKind kind)
{
    switch (kind) {
    case BandKind::Delivered:
        return {translucent(palette::kBlue, 90), QPen(palette::kBlue.darker(130), 1)};
    case BandKind::Corrupted:
        return {translucent(palette::kVermillion, 90), QPen(palette::kVermillion.darker(130), 1)};
    case BandKind::Dropped:
        return {QBrush(palette::kGrey, Qt::BDiagPattern), QPen(palette::kGrey, 1, Qt::DashLine)};
    case BandKind::Copy:
        return {QBrush(palette::kBlue, Qt::FDiagPattern), QPen(palette::kBlue, 1, Qt::DashLine)};
    case BandKind::Misdelivered:
        return {palette::kYellow, QPen(palette::kInk, 1.5)};
    }
    return {};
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

// The band's name and what became of it: in words where they fit, else by a sign.
QString bandLabel(const lab::Band& band, BandKind kind, bool words)
{
    QString label = QString::number(band.name);
    if (!band.mark.transmission.intact)
        label += u" *"_s;
    switch (kind) {
    case BandKind::Dropped:
        return words ? label + u" "_s + LAB_TEXT("fate.discarded") : label;
    case BandKind::Copy:
        return words ? label + u" "_s + LAB_TEXT("mark.copy") : label;
    case BandKind::Misdelivered:
        return label + (words ? u" "_s + LAB_TEXT("mark.misdelivered") : u" !"_s);
    case BandKind::Delivered:
    case BandKind::Corrupted:
        break;
    }
    return label;
}

void paintBand(QPainter& painter, const Layout& layout, const lab::Band& band, const lab::Setup& setup)
{
    const double top = layout.y(band.sent);
    const double bottom = layout.y(band.arrived);
    const double slant = (bottom - top) / 4;
    QPolygonF shape;
    shape << QPointF(layout.a, top) << QPointF(layout.b, top + slant) << QPointF(layout.b, bottom)
          << QPointF(layout.a, bottom - slant);
    const BandKind kind = kindOf(band.mark);
    const Look look = lookOf(kind);
    painter.setBrush(look.brush);
    painter.setPen(look.pen);
    // Qt fills an antialiased polygon some forty times slower than a plain one, which would make
    // the bands most of a repaint; their edges are nearly level, where antialiasing shows little.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPolygon(shape);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const double height = bottom - top;
    if (height < layout.lineHeight * 0.6)
        return; // too thin to carry a text: the table beside says the same
    // Written at a point rather than into a box, which lays the text out again for every band.
    const QFontMetricsF metrics(painter.font());
    const double baseline = (top + bottom + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(palette::kInk);
    const double room = layout.b - layout.a - 4;
    QString label = bandLabel(band, kind, true);
    double width = metrics.horizontalAdvance(label);
    if (height < layout.lineHeight || width >= room) {
        label = bandLabel(band, kind, false);
        width = metrics.horizontalAdvance(label);
    }
    painter.drawText(QPointF((layout.a + layout.b - width) / 2, baseline), label);
    if (layout.received > 0)
        painter.drawText(QPointF(layout.b + 4, baseline), gui::toQString(lab::Received(setup, band.mark, layout.received)));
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

// Where a lost answer stopped.
void paintCross(QPainter& painter, QPointF at, double size)
{
    painter.setPen(QPen(palette::kOrange, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(at + QPointF(-size, -size), at + QPointF(size, size));
    painter.drawLine(at + QPointF(-size, size), at + QPointF(size, -size));
}

// A timer that ran out: a clock face.
void paintClock(QPainter& painter, QPointF at, double radius)
{
    painter.setPen(QPen(palette::kInk, 1));
    painter.setBrush(palette::kSkyBlue);
    painter.drawEllipse(at, radius, radius);
    painter.drawLine(at, at + QPointF(0, -radius * 0.75));
    painter.drawLine(at, at + QPointF(radius * 0.55, 0));
}

QPen answerPen(bool receipt)
{
    // Receipts solid, re-requests dashed.
    return receipt ? QPen(palette::kBluishGreen, 1) : QPen(palette::kVermillion, 1, Qt::DashLine);
}

// The answers' lines a style at a time, which strokes them together, then their heads, the
// crosses where lost ones stopped and the names of those that reached A.
void paintAnswers(QPainter& painter, const Layout& layout, const std::vector<lab::Answer>& answers, bool labelled)
{
    const auto from = [&layout](const lab::Answer& answer) { return QPointF(layout.b, layout.y(answer.from)); };
    const auto tip = [&layout](const lab::Answer& answer) { return QPointF(layout.a, layout.y(answer.reaches)); };
    // A lost answer never reaches A: it stops short.
    const auto end = [&](const lab::Answer& answer) {
        return answer.lost ? from(answer) + (tip(answer) - from(answer)) * kLostShare : tip(answer);
    };
    std::vector<QLineF> lines;
    for (const bool receipt : {true, false}) {
        lines.clear();
        for (const lab::Answer& answer : answers)
            if (answer.receipt == receipt)
                lines.emplace_back(from(answer), end(answer));
        painter.setPen(answerPen(receipt));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    const QFontMetricsF metrics(painter.font());
    const double crossSize = std::min(5.0, layout.lineHeight * 0.3);
    for (const lab::Answer& answer : answers) {
        if (answer.lost) {
            paintCross(painter, end(answer), crossSize);
            continue;
        }
        const QColor colour = answer.receipt ? palette::kBluishGreen : palette::kVermillion;
        painter.setPen(colour);
        paintArrowHead(painter, tip(answer), from(answer), answer.receipt); // a receipt's head filled
        if (!labelled)
            continue;
        painter.setPen(colour.darker(150));
        const double room = layout.a - 4 - layout.scale;
        const QString label = metrics.elidedText(
            (answer.receipt ? LAB_TEXT("receipt") : LAB_TEXT("rerequest")) + u" "_s + QString::number(answer.named),
            Qt::ElideLeft, room); // the name it carries stays
        painter.drawText(QPointF(layout.a - 4 - metrics.horizontalAdvance(label), tip(answer).y() - metrics.descent()),
                         label);
    }
}

void paintTimer(QPainter& painter, const Layout& layout, const lab::TimerOut& timer)
{
    const QPointF at(layout.a, layout.y(timer.at));
    const double radius = std::clamp(layout.lineHeight * 0.4, 4.0, 7.0);
    paintClock(painter, at, radius);
    if (timer.count > 1) {
        painter.setPen(palette::kInk);
        painter.drawText(QRectF(layout.scale, at.y() - layout.lineHeight / 2, layout.a - radius - 2 - layout.scale,
                                layout.lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, u"×%1"_s.arg(timer.count));
    }
}

// A stretch in which A sends nothing, on A's side of its line: `name` says why, at its top, clear
// of the name of the answer that may end it.
void paintIdle(QPainter& painter, const Layout& layout, const lab::Idle& idle, const QString& name)
{
    const double from = layout.y(idle.from);
    const double to = layout.y(idle.to);
    painter.setPen(QPen(palette::kReddishPurple, 3, Qt::DotLine));
    painter.drawLine(QPointF(layout.a - 6, from), QPointF(layout.a - 6, to));
    const double room = layout.a - layout.scale - 10;
    if (layout.roomy && to - from >= layout.lineHeight * 2)
        painter.drawText(QRectF(layout.scale, from, room, layout.lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QFontMetricsF(painter.font()).elidedText(name, Qt::ElideRight, room));
}

// The legend: a sample of each mark and its name.
enum class Sample { Swatch, Line, Lost, Timer };

struct LegendItem {
    Sample sample;
    Look look;
    QString text;
};

std::vector<LegendItem> legendItems(const std::vector<sim::Method>& methods)
{
    const auto band = [](BandKind kind, const QString& text) { return LegendItem{Sample::Swatch, lookOf(kind), text}; };
    const QPen idle(palette::kReddishPurple, 3, Qt::DotLine);
    std::vector<LegendItem> items = {
        band(BandKind::Delivered, LAB_TEXT("fate.delivered")),
        band(BandKind::Corrupted, u"* "_s + LAB_TEXT("fate.rerequested")),
        band(BandKind::Dropped, LAB_TEXT("fate.discarded")),
        band(BandKind::Copy, LAB_TEXT("mark.copy")),
        band(BandKind::Misdelivered, u"! "_s + LAB_TEXT("mark.misdelivered")),
        {Sample::Line, {Qt::NoBrush, answerPen(true)}, LAB_TEXT("receipt")},
        {Sample::Line, {Qt::NoBrush, answerPen(false)}, LAB_TEXT("rerequest")},
        {Sample::Lost, {Qt::NoBrush, answerPen(true)}, LAB_TEXT("mark.lost")},
        {Sample::Timer, {}, LAB_TEXT("mark.timer")}};
    // The wait method's A is idle while it waits for each answer; the others' when the window of
    // blocks in flight is full, or at the end.
    const auto has = [&methods](bool wait) {
        return std::any_of(methods.begin(), methods.end(),
                           [wait](sim::Method method) { return (method == sim::Method::Wait) == wait; });
    };
    if (has(true))
        items.push_back({Sample::Line, {Qt::NoBrush, idle}, LAB_TEXT("wait.idle")});
    if (has(false) || methods.empty())
        items.push_back({Sample::Line, {Qt::NoBrush, idle}, LAB_TEXT("idle")});
    return items;
}

// The items flow along the width, wrapping onto the next row where one would not fit: where each
// sample goes, and the height they take.
struct LegendPlaces {
    std::vector<QRectF> samples;
    double height = 0;
};

LegendPlaces placeLegend(const std::vector<LegendItem>& items, const QRectF& area, const QFontMetricsF& metrics)
{
    const double row = metrics.height() * 1.2;
    LegendPlaces places;
    double x = area.left() + 4;
    double y = area.top();
    for (const LegendItem& item : items) {
        const double sample = item.sample == Sample::Swatch ? 18 : 30;
        const double width = sample + 4 + metrics.horizontalAdvance(item.text) + 12;
        if (x + width > area.right() && x > area.left() + 4) {
            x = area.left() + 4;
            y += row;
        }
        places.samples.emplace_back(x, y, sample, row);
        x += width;
    }
    places.height = y + row - area.top();
    return places;
}

void paintSample(QPainter& painter, const LegendItem& item, const QRectF& place)
{
    const double middle = place.center().y();
    painter.setBrush(item.look.brush);
    painter.setPen(item.look.pen);
    switch (item.sample) {
    case Sample::Swatch:
        painter.drawRect(place.adjusted(0, 3, 0, -3));
        break;
    case Sample::Line:
        painter.drawLine(QPointF(place.left(), middle), QPointF(place.right(), middle));
        break;
    case Sample::Lost:
        painter.drawLine(QPointF(place.left(), middle), QPointF(place.right() - 6, middle));
        paintCross(painter, QPointF(place.right() - 6, middle), 4);
        break;
    case Sample::Timer:
        paintClock(painter, place.center(), std::min(6.0, place.height() * 0.35));
        break;
    }
}

} // namespace

QRectF diagramPlot(const QRectF& area, const QFontMetricsF& metrics)
{
    return area.adjusted(0, metrics.height() * kHeaderLines, 0, -metrics.height() * 0.5);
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
    if (setup) {
        const lab::Frame frame = lab::FrameOf(history, geometry, top, span);
        painter.setClipRect(layout.plot.adjusted(-area.width(), 0, area.width(), 0));
        paintTimeScale(painter, layout);
        for (const lab::Band& band : frame.bands)
            paintBand(painter, layout, band, *setup);
        // An answer's label needs a line of its own: with answers closer than that, the line
        // styles and the table tell them apart.
        const bool labelled = layout.roomy &&
            static_cast<double>(geometry.SlotTime()) * layout.pixelsPerTime >= layout.lineHeight;
        paintAnswers(painter, layout, frame.answers, labelled);
        for (const lab::Idle& stretch : frame.idle)
            paintIdle(painter, layout, stretch, LAB_TEXT("idle"));
        for (const lab::Idle& stretch : frame.waits)
            paintIdle(painter, layout, stretch, LAB_TEXT("wait.idle"));
        for (const lab::TimerOut& timer : frame.timers)
            paintTimer(painter, layout, timer);
        painter.setClipping(false);
    }
    painter.restore();
}

std::optional<lab::Mark> markAt(const QRectF& area, const QFontMetricsF& metrics, const lab::Setup* setup,
                                const lab::History& history, std::int64_t top, QPointF at)
{
    if (!setup)
        return std::nullopt;
    const lab::Geometry geometry = lab::Geometry::Of(*setup);
    const std::int64_t span = diagramSpan(area, metrics, geometry);
    const Layout layout = layoutOf(area, metrics, setup, top, span);
    for (const lab::Band& band : lab::FrameOf(history, geometry, top, span).bands) {
        const double upper = layout.y(band.sent);
        const double lower = layout.y(band.arrived);
        const double slant = (lower - upper) / 4;
        QPolygonF shape;
        shape << QPointF(layout.a, upper) << QPointF(layout.b, upper + slant) << QPointF(layout.b, lower)
              << QPointF(layout.a, lower - slant);
        if (shape.containsPoint(at, Qt::OddEvenFill))
            return band.mark;
    }
    return std::nullopt;
}

double legendHeight(double width, const QFontMetricsF& metrics, const std::vector<sim::Method>& methods)
{
    return placeLegend(legendItems(methods), QRectF(0, 0, width, 0), metrics).height;
}

void paintLegend(QPainter& painter, const QRectF& area, const std::vector<sim::Method>& methods)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(painter.font());
    const std::vector<LegendItem> items = legendItems(methods);
    const LegendPlaces places = placeLegend(items, area, metrics);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QRectF& place = places.samples[i];
        paintSample(painter, items[i], place);
        painter.setPen(palette::kInk);
        painter.drawText(QRectF(place.right() + 4, place.top(), area.right() - place.right(), place.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, items[i].text);
    }
    painter.restore();
}

QStringList legendWords(const std::vector<sim::Method>& methods)
{
    QStringList words;
    for (const LegendItem& item : legendItems(methods))
        words << item.text;
    return words;
}

} // namespace labui
