// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window's designed place is the top-left corner of its frame, title bar included. A window
// manager adds the frame only once the window is on the screen, and Qt then keeps the client
// area where it was, so the frame would begin above the designed place. WindowPlace, installed
// as an event filter on a top-level window, places the window's frame when it is first shown and
// once more when the frame is known; without a window manager the window is its own frame. Either
// way the whole frame is kept within the screen's available area, and where the user moves the
// window afterwards is left alone.

#include <QObject>
#include <QPoint>

class QRect;
class QSize;
class QWidget;

namespace gui {

// The frame's top-left corner: the designed place, moved left and up as far as it takes for the
// whole frame to lie inside `available`, but never beyond its left or top edge.
QPoint placeInside(const QRect& available, const QSize& frame, QPoint designed);

class WindowPlace : public QObject {
public:
    explicit WindowPlace(QPoint designed, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget& window) const;

    QPoint designed_;
    bool shown_ = false;
    bool framed_ = false;
};

} // namespace gui
