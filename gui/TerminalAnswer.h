// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --help and --version of a window program, answered on the terminal without a display. Any
// other argument is not the program's and is left alone: the window opens as always.

namespace entry {

struct ProgramText {
    const char* name;
    const char* description;
    const char* footer;
};

// True when the command line asked for --help or --version, which has then been answered.
bool AnsweredOnTheTerminal(int argc, char* argv[], const ProgramText& program);

} // namespace entry
