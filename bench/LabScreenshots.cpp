// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the lab's pictures for the README: the whole window at 1280 × 720 during a go-back run,
// paused a few steps in with a discarded stretch, its journal holding the full runs made before;
// that run's diagram; and the chart at that setting with the points of full runs of the three
// methods. Each is grabbed from the real window on the offscreen platform, over a journal of its
// own, not the user's.
//   rosoj-lab-screenshots <folder> [ru|en]
#include "lab/app/LabWindow.h"
#include "lab/app/Language.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: rosoj-lab-screenshots <folder> [ru|en]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    labui::Translation translation;
    labui::LabWindow window(translation);
    window.setLanguage(argc > 2 && QByteArray(argv[2]) == "en" ? labui::Language::English : labui::Language::Russian);
    window.resize(1280, 720);
    window.show();
    const auto set = [&](const char* name, const QString& text) {
        window.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    };
    window.findChild<QComboBox*>(u"mode"_s)->setCurrentIndex(
        0); // demonstration: characters as the simulator shows them
    set("delay", u"60"_s);
    set("seed", u"3"_s);
    set("k", u"10"_s);
    // A full run of each method first, for the chart's measured points and the journal's rows.
    auto* method = window.findChild<QComboBox*>(u"method"_s);
    set("blocks", u"3000"_s);
    for (const sim::Method each : sim::kMethods) {
        method->setCurrentIndex(static_cast<int>(each));
        window.findChild<QPushButton*>(u"full"_s)->click();
        while (window.control().State() == lab::RunState::Full)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    method->setCurrentIndex(static_cast<int>(sim::Method::GoBack));
    set("blocks", u"100"_s);
    auto* step = window.findChild<QPushButton*>(u"step"_s);
    for (int i = 0; i < 40; ++i)
        step->click();
    // The window shows the steps' last changes at the end of its repaint interval.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    const bool diagram = window.findChild<QWidget*>(u"diagram"_s)->grab().save(folder + u"/lab-goback.png"_s);
    window.exportChartTo(folder + u"/lab-chart.png"_s); // as File > Save chart (PNG) writes it
    const bool whole = window.grab().save(folder + u"/lab-window.png"_s);
    return diagram && whole ? 0 : 1;
}
