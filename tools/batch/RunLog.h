// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log of a run (--log): every transmission as a line of CSV (sim/method/TransmissionCsv.h).

#include "tools/batch/BatchRun.h"
#include "tools/files/OutputFile.h"

#include "sim/method/Method.h"

namespace batch {

// Makes the run of `options`, whose log is set, and writes its counts line to standard output
// and the log to the file it names, whole or not at all; "-" puts the log after the line. Says
// how the run ended. Throws RefusedRun as Run does, files::OutputError for a log that cannot be
// written.
sim::RunEnd RunAndLog(const RunOptions& options, const RunProgressFunction& progress = {});

} // namespace batch
