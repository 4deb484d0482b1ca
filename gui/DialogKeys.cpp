// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DialogKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <utility>

namespace gui {
namespace {

bool IsEnter(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

bool Unmodified(const QKeyEvent& key)
{
    return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool NotTyped(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        // Keys not listed count as typed only when they carry text, so arrows, function keys and
        // bare modifiers are passed on without reaching the handler.
        return key.text().isEmpty();
    }
}

} // namespace

DialogKeys::DialogKeys(QPushButton* defaultButton, QPushButton* cancelButton, QObject* parent)
    : QObject(parent), default_(defaultButton), cancel_(cancelButton)
{
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    // The widget-type check above makes this cast hold, and the focus widget asked for below is
    // this window's focused child.
    const auto& window = static_cast<const QWidget&>(*watched);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!Unmodified(key))
        return false;
    if (IsEnter(key)) {
        if (auto* focused = qobject_cast<QPushButton*>(window.focusWidget()))
            focused->click();
        else if (default_)
            default_->click();
        // Enter is taken even when no button clicks, so a watched QDialog never acts on it itself.
        return true;
    }
    if (key.key() == Qt::Key_Escape) {
        if (cancel_ && cancel_->isEnabled())
            cancel_->click();
        // Esc is taken even with no enabled cancel button, which keeps a QDialog from closing.
        return true;
    }
    return false;
}

TypedKeyFilter::TypedKeyFilter(KeyPress onKeyPress, QObject* parent)
    : QObject(parent), onKeyPress_(std::move(onKeyPress))
{
}

bool TypedKeyFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (NotTyped(key))
        return false;
    bool discard = false;
    for (QChar character : key.text()) {
        onKeyPress_(character);
        // Every character still reaches the handler, but one nulled character swallows the whole
        // event, the other characters included.
        discard = discard || character.isNull();
    }
    return discard;
}

} // namespace gui
