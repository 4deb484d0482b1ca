// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tests of both programs' windows share: a watcher that closes modal windows the way a
// user does, letting the test look at the screen while each one is open.

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// While it lives, every modal window that comes up (the results dialog, an error box) is shown
// to `whileOpen` and then closed by a click on its OK button, unless `whileOpen` closed it.
class ModalWatcher : public QObject {
public:
    using WhileOpen = std::function<void(QWidget& modal)>;
    explicit ModalWatcher(WhileOpen whileOpen = {});

    int Closed() const { return closed_; }

private:
    void Look();

    WhileOpen whileOpen_;
    QTimer poll_;
    int closed_ = 0;
    bool busy_ = false;
};
