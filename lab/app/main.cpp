// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's entry: --help and --version answer on the terminal, without a display; otherwise
// the application object in the system's language, the lab's window and the message loop.
#include "lab/app/LabWindow.h"
#include "lab/app/Language.h"

#include "gui/ErrorBox.h"
#include "gui/TerminalAnswer.h"
#include "gui/ThreadRoom.h"

#include <QApplication>
#include <QIcon>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr entry::ProgramText kProgram{
    "rosoj-lab",
    "The lab of РОС-ОЖ: a time-sequence diagram of stop-and-wait, go-back and selective "
    "repeat error control on a noisy line with a round trip, the figures of the run beside "
    "their theory, and a chart of throughput against the data length.",
    "Without an option it opens the lab's window, in Russian when the system's language is "
    "Russian and in English otherwise; rosoj is the simulator's window, rosoj-batch makes the "
    "same runs without one."};

} // namespace

int main(int argc, char* argv[])
{
    if (entry::AnsweredOnTheTerminal(argc, argv, kProgram))
        return 0;
    if (!entry::RoomForAWindow(kProgram.name))
        return 1;
    // The window takes none of Qt's own options: Qt is shown the program's name alone.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // Its data folder's name (~/.local/share/rosoj-lab, where the journal is kept), whatever the executable's.
    QCoreApplication::setApplicationName(u"rosoj-lab"_s);
    QGuiApplication::setDesktopFileName(u"rosoj-lab"_s); // ties the window to rosoj-lab.desktop
    QApplication::setWindowIcon(QIcon(u":/rosoj/rosoj.png"_s));
    gui::guard([] {
        labui::Translation translation;
        labui::LabWindow window(translation);
        window.setLanguage(labui::systemLanguage());
        window.show();
        QApplication::exec();
    });
    return 0;
}
