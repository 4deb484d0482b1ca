// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: --help and --version answer on the terminal, without a display; otherwise
// the application object, the two windows and the message loop. A failure while starting up is
// shown in the error box, and the exit code is 0; only a system that cannot start the threads a
// window needs ends the program at once, with 1 and a message on standard error.

#include "gui/ErrorBox.h"
#include "gui/TerminalAnswer.h"
#include "gui/ThreadRoom.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <QApplication>

namespace {

constexpr entry::ProgramText kProgram{
    "rosoj",
    "РОС-ОЖ, a simulator of decision feedback with waiting (stop-and-wait error "
    "control) on a noisy data link.",
    "Without an option it opens the simulator's window; rosoj-batch runs the simulator "
    "without one."};

} // namespace

int main(int argc, char* argv[])
{
    if (entry::AnsweredOnTheTerminal(argc, argv, kProgram))
        return 0;
    if (!entry::RoomForAWindow(kProgram.name))
        return 1;
    // Qt would take options of its own from the command line (a style, a geometry, a layout
    // direction); the window takes none, so Qt is shown the program's name alone.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("rosoj")); // ties the window to rosoj.desktop
    gui::guard([] {
        const ApplicationForms forms;
        forms.mainForm().show();
        QApplication::exec();
    });
    return 0;
}
