// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TerminalAnswer.h"

#include <CLI/CLI.hpp>

namespace entry {

bool AnsweredOnTheTerminal(int argc, char* argv[], const ProgramText& program)
{
    CLI::App commandLine(program.description, program.name);
    commandLine.set_version_flag("--version", ROSOJ_VERSION, "Print the version and exit");
    commandLine.footer(program.footer);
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

} // namespace entry
