// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the lab's pictures for the README: the whole window at 1280 × 720 during a go-back run,
// paused a few steps in with a discarded stretch, its journal holding the full runs made before;
// that run's diagram; the chart at that setting with the points of full runs of the three
// methods; each lesson that ships with the lab, loaded from the Scenarios menu and stepped to
// where it shows what it teaches; and the three methods side by side on one seed. Each is grabbed
// from the real window on the offscreen platform, over a journal of its own, not the user's.
//   rosoj-lab-screenshots <folder> [ru|en]
#include "lab/app/LabText.h"
#include "lab/app/LabWindow.h"
#include "lab/app/Language.h"

#include "lab/core/Scenarios.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// The steps after which each lesson shows what it teaches: the lost receipt and the copy sent
// after it (taken for new data without a number, dropped with one), and go-back's and
// selective's copies taken for new blocks once the numbers have gone round.
struct Lesson {
    std::string_view scenario;
    int steps;
};
constexpr Lesson kLessons[] = {{"wait-lost-receipt-one-number", 3},
                               {"wait-lost-receipt-two-numbers", 3},
                               {"goback-window-equals-numbers", 8},
                               {"selective-window-over-half", 7}};

// The window shows the steps' last changes at the end of its repaint interval.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

QAction* actionOf(QWidget& window, const char* key)
{
    const QString text = labui::keyText(key);
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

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
    settle();
    bool saved = window.findChild<QWidget*>(u"diagram"_s)->parentWidget()->parentWidget()->grab().save(
        folder + u"/lab-goback.png"_s); // the diagram with its caption and its legend
    window.exportChartTo(folder + u"/lab-chart.png"_s); // as File > Save chart (PNG) writes it
    saved = window.grab().save(folder + u"/lab-window.png"_s) && saved;

    auto* stop = window.findChild<QPushButton*>(u"stop"_s);
    for (const Lesson& lesson : kLessons) {
        stop->click();
        const std::string key = "scenario." + std::string(lesson.scenario);
        QAction* load = actionOf(window, key.c_str());
        if (!load)
            return 1;
        load->trigger();
        for (int i = 0; i < lesson.steps; ++i)
            step->click();
        settle();
        // The inputs scrolled down to the lesson's settings of the mechanics.
        window.findChild<QScrollArea*>(u"setupColumn"_s)->ensureWidgetVisible(window.findChild<QWidget*>(u"timer"_s));
        saved = window.grab().save(folder + u"/lab-lesson-"_s + QString::fromUtf8(lesson.scenario) + u".png"_s) &&
            saved;
    }

    // The three methods on one seed, some twenty slots of line time in.
    stop->click();
    window.findChild<QCheckBox*>(u"sideBySide"_s)->click();
    set("k", u"20"_s);
    set("blocks", u"30"_s);
    set("delay", u"60"_s);
    set("seed", u"5"_s);
    window.findChild<QComboBox*>(u"p"_s)->setCurrentText(u"999"_s);
    for (const char* setting : {"window", "modulo", "timer"})
        set(setting, QString());
    window.findChild<QComboBox*>(u"answerP"_s)->setCurrentIndex(0);
    actionOf(window, "faults.clear")->trigger();
    for (int i = 0; i < 22; ++i)
        step->click();
    settle();
    saved = window.grab().save(folder + u"/lab-side-by-side.png"_s) && saved;
    return saved ? 0 : 1;
}
