// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/DiagramView.h"

#include "lab/app/DiagramPainter.h"
#include "lab/app/LabText.h"
#include "lab/app/TransmissionModel.h"

#include "gui/ErrorBox.h"

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// The scroll bar's largest value: fine enough for a reader's drag, far within an int.
constexpr std::int64_t kScrollSteps = 1'000'000;

} // namespace

// The bar's valueChanged goes through scrolled() inside gui::guard. The closing refresh() sets the
// bar's range, and since following_ starts true it also puts the bar at its end, so a new view
// shows the newest transmissions.
DiagramView::DiagramView(const lab::LabControl& control, std::optional<std::size_t> lane, QWidget* parent)
    : QAbstractScrollArea(parent), control_(control), lane_(lane)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(lane ? 96 : 140, 200);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { gui::guard([&] { scrolled(value); }); });
    refresh();
}

const lab::Setup* DiagramView::shown() const
{
    if (!lane_)
        return control_.Shown();
    const lab::SideBySide* lanes = control_.Lanes();
    return lanes ? &lanes->Lane(*lane_).Parameters() : nullptr;
}

// With a lane but no side-by-side run there is no lane history to point at, so a static empty
// History stands in as the reference returned.
const lab::History& DiagramView::history() const
{
    if (!lane_)
        return control_.Recent();
    static const lab::History none;
    const lab::SideBySide* lanes = control_.Lanes();
    return lanes ? lanes->Lane(*lane_).Recent() : none;
}

std::int64_t DiagramView::latestTop(const lab::Geometry& geometry) const
{
    if (!lane_)
        return lab::LatestTop(history(), geometry, span());
    // Every lane has sent what leaves A before the line time reached, and heard its answers a
    // block and a round trip later at most.
    const std::int64_t end = control_.Lanes()->Clock() + geometry.timing.length + geometry.timing.delay;
    // Clamped at zero for a run shorter than the view: with a clock of 100, length 10, delay 5 and
    // span 300, end is 115 and the top stays at 0.
    return std::max<std::int64_t>(0, end - span());
}

// Recomputes the range of tops the bar covers, from the first kept transmission to the newest,
// then rescales the bar to that range.
void DiagramView::refresh()
{
    const lab::Setup* setup = shown();
    const lab::History& history = this->history();
    if (!setup || history.Size() == 0) {
        earliest_ = latest_ = 0;
    } else {
        const lab::Geometry geometry = lab::Geometry::Of(*setup);
        earliest_ = lab::EarliestTop(history, geometry);
        latest_ = std::max(earliest_, latestTop(geometry));
    }
    const std::int64_t range = latest_ - earliest_;
    // unit_ is the range divided by kScrollSteps, rounded up, so the bar's maximum fits an int: a
    // range of 2,500,000 gives a unit of 3 and a maximum of 833,334.
    unit_ = std::max<std::int64_t>(1, (range + kScrollSteps - 1) / kScrollSteps);
    QScrollBar* bar = verticalScrollBar();
    const std::int64_t kept =
        std::clamp<std::int64_t>(earliest_ + std::int64_t{bar->value()} * unit_, earliest_, latest_);
    // While the view moves the bar itself, scrolled() must not recompute following_. A setRange
    // that clamps the value would otherwise read as the reader leaving the end.
    moving_ = true;
    bar->setRange(0, static_cast<int>((range + unit_ - 1) / unit_));
    // A page is a tenth of the bar's range, at least one step.
    bar->setPageStep(std::max(1, bar->maximum() / 10));
    bar->setValue(following_ ? bar->maximum() : static_cast<int>((kept - earliest_) / unit_));
    moving_ = false;
    viewport()->update();
}

std::int64_t DiagramView::span() const
{
    const lab::Setup* setup = shown();
    // With no run shown there is no geometry to measure, so the span falls back to 1.
    return setup ? diagramSpan(viewport()->rect(), QFontMetricsF(font()), lab::Geometry::Of(*setup)) : 1;
}

std::int64_t DiagramView::top() const
{
    // A following view takes latest_ directly rather than converting the bar's value back.
    if (following_)
        return latest_;
    // The bar's maximum times unit_ can pass the range by up to unit_ − 1: a maximum of 833,334
    // steps of 3 is 2,500,002 against a range of 2,500,000. min keeps the top at latest_.
    return std::min(latest_, earliest_ + std::int64_t{verticalScrollBar()->value()} * unit_);
}

void DiagramView::scrolled(int value)
{
    if (moving_)
        return;
    // Reaching the bar's end turns following back on. Any value below it stops following at that
    // time.
    following_ = value >= verticalScrollBar()->maximum();
    viewport()->update();
}

void DiagramView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    gui::guard([this] { refresh(); }); // a new height shows another span, and the newest transmissions end it
}

bool DiagramView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    // Only tooltips are handled here. Returning true without calling the base keeps Qt from
    // showing any other tip, and away from a band the tip is hidden.
    const auto* help = static_cast<QHelpEvent*>(event);
    const lab::Setup* setup = shown();
    const auto mark = markAt(viewport()->rect(), QFontMetricsF(font()), setup, history(), top(), help->pos());
    if (!mark) {
        QToolTip::hideText();
        return true;
    }
    const sim::Transmission& transmission = mark->transmission;
    // The tip lists the block's number and name, its fate, its answer and its cause, then the
    // mark's own words, joined with "; ".
    QStringList words = {LAB_TEXT("cell.name")
                             .arg(transmission.block)
                             .arg(lab::Geometry::Of(*setup).NameOf(transmission.block)),
                         fateText(transmission.fate), answerText(transmission), causeText(transmission.cause)};
    words << markWords(*mark);
    QToolTip::showText(help->globalPos(), words.join(u"; "_s), viewport());
    return true;
}

void DiagramView::paintEvent(QPaintEvent*)
{
    gui::guard([this] {
        QPainter painter(viewport());
        paintDiagram(painter, viewport()->rect(), shown(), history(), top());
    });
}

DiagramLegend::DiagramLegend(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    showFor({});
}

void DiagramLegend::showFor(const std::vector<sim::Method>& methods)
{
    // Shown again with every repaint of a going run: laid out again only when it changed.
    const QString words = legendWords(methods).join(u"; "_s);
    // The description holds the words last laid out, so a change of the catalogue's language
    // relays the legend even when the methods are the same.
    if (methods == methods_ && words == accessibleDescription())
        return;
    methods_ = methods;
    setAccessibleName(LAB_TEXT("legend"));
    setAccessibleDescription(words);
    updateGeometry();
    update();
}

int DiagramLegend::heightForWidth(int width) const
{
    // The legend's height is rounded up, so its last line is never cut.
    return static_cast<int>(std::ceil(legendHeight(width, QFontMetricsF(font()), methods_)));
}

QSize DiagramLegend::sizeHint() const
{
    return {400, heightForWidth(400)};
}

QSize DiagramLegend::minimumSizeHint() const
{
    // The minimum height follows the width the legend has now, so a narrow legend that wraps to
    // more lines keeps room for all of them.
    return {100, heightForWidth(width())};
}

void DiagramLegend::paintEvent(QPaintEvent*)
{
    gui::guard([this] {
        QPainter painter(this);
        paintLegend(painter, QRectF(rect()), methods_);
    });
}

} // namespace labui
