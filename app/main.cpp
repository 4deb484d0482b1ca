// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: --help and --version answer on the terminal, without a display; otherwise
// the application object, the two windows and the message loop. A failure while starting up is
// shown in the error box; the exit code is 0 whatever happens.

#include "ui/ErrorBox.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"

#include <CLI/CLI.hpp>

#include <QApplication>

namespace {

// True when the command line asked for --help or --version, which has then been answered.
bool AnsweredOnTheTerminal(int argc, char* argv[])
{
    CLI::App commandLine("РОС-ОЖ, a simulator of decision feedback with waiting (stop-and-wait error "
                         "control) on a noisy data link.",
                         "rosoj");
    commandLine.set_version_flag("--version", ROSOJ_VERSION, "Print the version and exit");
    commandLine.footer("Without an option it opens the simulator's window; rosoj-batch runs the simulator "
                       "without one.");
    commandLine.allow_extras();
    try {
        commandLine.parse(argc, argv);
    } catch (const CLI::Success& answer) { // --help or --version
        commandLine.exit(answer);
        return true;
    } catch (const CLI::ParseError&) {
        // Nothing else on the command line is the program's: the window opens as always.
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (AnsweredOnTheTerminal(argc, argv))
        return 0;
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
