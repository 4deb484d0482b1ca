// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log of a run (--log): every transmission as a line of CSV, `slot,block,intact,fate`, in
// the order of the line. For wait the slot is the step's number from 0; blocks count from 1.

#include "tools/batch/BatchRun.h"
#include "tools/files/OutputFile.h"

#include "sim/method/Method.h"

#include <string>

namespace batch {

// The CSV text of a run's transmissions, handed to `file` a chunk at a time, so that the log of
// a long run is never held whole.
class TransmissionCsv {
public:
    explicit TransmissionCsv(files::OutputFile& file);
    void Add(const sim::Transmission& transmission);
    void Finish(); // writes what is left

private:
    files::OutputFile& file_;
    std::string pending_;
};

// Makes the run of `options`, whose log is set, and writes its counts line to standard output
// and the log to the file it names, whole or not at all; "-" puts the log after the line.
// Throws RefusedRun as Run does, files::OutputError for a log that cannot be written.
void RunAndLog(const RunOptions& options);

} // namespace batch
