// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/StatusPanels.h"

#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace gui {
namespace {

constexpr int kPanelGap = 2; // between one panel's sunken frame and the next

} // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

void StatusPanels::setPanelWidths(const std::vector<int>& widths)
{
    // The old labels are deleted and new, empty ones are made; the widths are kept so that each
    // resize can lay the panels out again.
    qDeleteAll(panels_);
    panels_.clear();
    widths_ = widths;
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(u"Panel%1"_s.arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setIndent(2);
        panels_.push_back(panel);
    }
    layOutPanels();
}

void StatusPanels::setPanelText(int panel, const QString& text)
{
    panels_.at(static_cast<std::size_t>(panel))->setText(text);
}

QString StatusPanels::panelText(int panel) const
{
    return panels_.at(static_cast<std::size_t>(panel))->text();
}

QRect StatusPanels::panelRect(int panel) const
{
    // The left edge is the sum of the earlier widths. With widths 170, 170 and 50 on a 500-px bar,
    // panel 2 starts at 340 and, being last, is 160 wide.
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += widths_.at(static_cast<std::size_t>(i));
    const bool last = static_cast<std::size_t>(panel) + 1 == widths_.size();
    // max(0, …) keeps the last panel's width from going negative on a bar narrower than the
    // earlier panels.
    const int width = last ? std::max(0, this->width() - left) : widths_.at(static_cast<std::size_t>(panel));
    return {left, 0, width, height()};
}

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QStatusBar::resizeEvent(event);
    layOutPanels();
}

void StatusPanels::layOutPanels()
{
    // Each label leaves kPanelGap pixels free at its right, the last one included.
    for (std::size_t i = 0; i < panels_.size(); ++i)
        panels_[i]->setGeometry(panelRect(static_cast<int>(i)).adjusted(0, 0, -kPanelGap, 0));
}

} // namespace gui
