// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WindowPlace.h"

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace gui {

QPoint placeInside(const QRect& available, const QSize& frame, QPoint designed)
{
    const int x = std::max(available.left(), std::min(designed.x(), available.right() + 1 - frame.width()));
    const int y = std::max(available.top(), std::min(designed.y(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

WindowPlace::WindowPlace(QPoint designed, QObject* parent) : QObject(parent), designed_(designed) {}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto& window = static_cast<QWidget&>(*watched);
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        place(window);
    } else if (event->type() == QEvent::Paint && shown_ && !framed_ && window.windowHandle() &&
               !window.windowHandle()->frameMargins().isNull()) {
        // A window manager sets the frame before the window's first paint; Qt sends no event
        // for it, so the paints are where it shows.
        framed_ = true;
        place(window);
    }
    return false;
}

void WindowPlace::place(QWidget& window) const
{
    QWindow* handle = window.windowHandle();
    if (!handle)
        return;
    const QMargins frame = handle->frameMargins();
    const QRect frameRect = window.geometry().marginsAdded(frame);
    const QPoint corner = placeInside(window.screen()->availableGeometry(), frameRect.size(), designed_);
    // By the client area's position: QWindow's frame position depends on whether the platform
    // knew the frame when the window was made.
    if (frameRect.topLeft() != corner)
        handle->setPosition(corner + QPoint(frame.left(), frame.top()));
}

} // namespace gui
