// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard rules that Qt gives only to dialogs, or not at all.
//
// DialogKeys, installed as an event filter on a window, gives it a default and a cancel button,
// the way a dialog has them:
// - Enter (no modifier but the keypad's) clicks the push button that has the focus, if one
//   has; otherwise it clicks the default button;
// - Esc clicks the cancel button while that is enabled.
// A window without a default or cancel button takes the key and does nothing, which also
// keeps QDialog from closing on Esc and from clicking a button it chose as its default.
// Both keys reach the window only when the focused control has not used them (a line edit
// passes Enter on, for instance), which is what makes "the focused button takes Enter" work.
//
// TypedKeyFilter, installed as an event filter on a control, shows the control's typed
// characters to a handler before the control gets them. A character the handler sets to null is discarded. Keys that
// the window or editing use, rather than type, are not shown: Enter, Esc, Tab and Delete.

#include <QObject>
#include <QPointer>

#include <functional>

class QChar;
class QPushButton;
class QWidget;

namespace gui {

class DialogKeys : public QObject {
public:
    DialogKeys(QPushButton* defaultButton, QPushButton* cancelButton, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QPushButton> default_;
    QPointer<QPushButton> cancel_;
};

class TypedKeyFilter : public QObject {
public:
    using KeyPress = std::function<void(QChar& key)>;
    explicit TypedKeyFilter(KeyPress onKeyPress, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyPress onKeyPress_;
};

} // namespace gui
