// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/ChartView.h"

#include "lab/app/ChartPainter.h"

#include "gui/ErrorBox.h"

#include <QPainter>

namespace labui {
namespace {

// More would crowd the plot out of a small view: then the caption alone.
constexpr int kTitleLines = 2;

} // namespace

ChartView::ChartView(const lab::LabControl& control, QWidget* parent) : QWidget(parent), control_(control)
{
    setMinimumSize(200, 200);
}

void ChartView::paintEvent(QPaintEvent*)
{
    gui::guard([this] {
        QPainter painter(this);
        paintChart(painter, rect(), control_.CurrentChart(), control_.CurrentLanguage(), kTitleLines);
    });
}

} // namespace labui
