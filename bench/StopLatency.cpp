// SPDX-License-Identifier: GPL-3.0-or-later
// How long a Stop click takes to reach the report during an experiment, and the peak resident
// memory of the run: the real main window on the offscreen platform, N = 10^9 by default (a run
// that the click must stop: the engine completes 10^7 blocks before it).
//
//   rosoj-stop-latency [N] [milliseconds before the Stop click]

#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString blocks = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("1000000000");
    const int delay = argc > 2 ? std::atoi(argv[2]) : 200;

    ApplicationForms forms;
    TROSOJForm& window = forms.mainForm();
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("NEdit"))->setText(blocks);
    window.findChild<QRadioButton*>(QStringLiteral("ExpRB"))->setChecked(true);

    QElapsedTimer clock;
    qint64 clicked = -1;
    qint64 reported = -1;
    QTimer watch; // looks for the results dialog between events
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && reported < 0) {
            reported = clock.nsecsElapsed();
            modal->findChild<QPushButton*>(QStringLiteral("OK"))->click();
            QTimer::singleShot(0, &window, [&] { window.close(); });
        }
    });
    watch.start(0);

    window.findChild<QPushButton*>(QStringLiteral("Start"))->click();
    clock.start();
    QTimer::singleShot(delay, &window, [&] {
        clicked = clock.nsecsElapsed();
        window.findChild<QPushButton*>(QStringLiteral("Stop"))->click();
    });
    application.exec();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("N=%s stop_clicked_at=%.1f ms report_after=%.3f ms peak_rss=%ld KiB\n", qPrintable(blocks),
                clicked / 1e6, (reported - clicked) / 1e6, usage.ru_maxrss);
    return reported >= 0 && clicked >= 0 ? 0 : 1; // no click: the run ended first
}
