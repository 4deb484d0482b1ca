// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/DiagramView.h"

#include "lab/app/DiagramPainter.h"

#include "gui/ErrorBox.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace labui {
namespace {

// The scroll bar's largest value: fine enough for a reader's drag, far within an int.
constexpr std::int64_t kScrollSteps = 1'000'000;

} // namespace

DiagramView::DiagramView(const lab::LabControl& control, QWidget* parent)
    : QAbstractScrollArea(parent), control_(control)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(180, 240);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { gui::guard([&] { scrolled(value); }); });
    refresh();
}

void DiagramView::refresh()
{
    const lab::Setup* setup = control_.Shown();
    const lab::History& history = control_.Recent();
    if (!setup || history.Size() == 0) {
        earliest_ = latest_ = 0;
    } else {
        const lab::Geometry geometry = lab::Geometry::Of(*setup);
        earliest_ = lab::EarliestTop(history, geometry);
        latest_ = std::max(earliest_, lab::LatestTop(history, geometry, span()));
    }
    const std::int64_t range = latest_ - earliest_;
    unit_ = std::max<std::int64_t>(1, (range + kScrollSteps - 1) / kScrollSteps);
    QScrollBar* bar = verticalScrollBar();
    const std::int64_t kept =
        std::clamp<std::int64_t>(earliest_ + std::int64_t{bar->value()} * unit_, earliest_, latest_);
    moving_ = true;
    bar->setRange(0, static_cast<int>((range + unit_ - 1) / unit_));
    bar->setPageStep(std::max(1, bar->maximum() / 10));
    bar->setValue(following_ ? bar->maximum() : static_cast<int>((kept - earliest_) / unit_));
    moving_ = false;
    viewport()->update();
}

std::int64_t DiagramView::span() const
{
    const lab::Setup* setup = control_.Shown();
    return setup ? diagramSpan(viewport()->rect(), QFontMetricsF(font()), lab::Geometry::Of(*setup)) : 1;
}

std::int64_t DiagramView::top() const
{
    if (following_)
        return latest_;
    return std::min(latest_, earliest_ + std::int64_t{verticalScrollBar()->value()} * unit_);
}

void DiagramView::scrolled(int value)
{
    if (moving_)
        return;
    following_ = value >= verticalScrollBar()->maximum();
    viewport()->update();
}

void DiagramView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    gui::guard([this] { refresh(); }); // a new height shows another span, and the newest transmissions end it
}

void DiagramView::paintEvent(QPaintEvent*)
{
    gui::guard([this] {
        QPainter painter(viewport());
        paintDiagram(painter, viewport()->rect(), control_.Shown(), control_.Recent(), top());
    });
}

} // namespace labui
