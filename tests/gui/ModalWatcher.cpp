// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/gui/ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <utility>

using namespace Qt::Literals::StringLiterals;

// Polls every 5 ms for the application's active modal widget and passes it to whileOpen. If it is
// still visible afterwards, the watcher clicks OK on it: the Ok button of a QMessageBox, otherwise
// a child push button whose object name is "OK". It then counts the window. busy_ stops a nested
// poll from handling the same window while whileOpen or the click runs a local event loop.
ModalWatcher::ModalWatcher(WhileOpen whileOpen) : whileOpen_(std::move(whileOpen))
{
    connect(&poll_, &QTimer::timeout, this, &ModalWatcher::Look);
    poll_.start(5);
}

void ModalWatcher::Look()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || busy_)
        return;
    busy_ = true; // whileOpen may spin an event loop of its own
    if (whileOpen_)
        whileOpen_(*modal);
    if (modal->isVisible()) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : modal->findChild<QPushButton*>(u"OK"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
    }
    // Counted even when whileOpen closed the window itself.
    ++closed_;
    busy_ = false;
}
