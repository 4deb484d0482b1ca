// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What rosoj-batch's two commands do once their options are read (CommandLine.h): each returns
// the program's exit status. A refused input, or an output that cannot be written, is 2 after a
// message on stderr that names the option; a plot that cannot be drawn is 1.

#include "tools/batch/BatchRun.h"
#include "tools/batch/CommandLine.h"

namespace batch {

// One run: its counts line on standard output, and its log where --log says, with a progress
// line on a terminal when it is expected to take a while.
int DoRun(const RunOptions& options);

// A sweep: its rows as they are done, to standard output or the files named, and the plot.
int DoSweep(const SweepCommand& command);

} // namespace batch
