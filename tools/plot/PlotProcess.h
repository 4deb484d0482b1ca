// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sweep's plot drawn in a child process. Qt does not survive a failed allocation: under a
// memory limit it crashes, or goes on without a thread it could not start and waits for it for
// ever. Drawn apart, such a failure ends the child only, and the runner says why, removes the
// temporary plot and keeps the rest of its work.

#include "tools/sweep/Sweep.h"
#include "tools/sweep/SweepOutput.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace plot {

// A plot that could not be drawn; the message says why.
class DrawingFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A drawing takes well under a second; one that takes this long is stuck.
inline constexpr unsigned kMostDrawingSeconds = 60;

// PlotSweep's bytes, drawn by a child process that every signal ends by its default action.
// Throws DrawingFailed when the child cannot start, crashes, runs out of memory or threads, or
// takes more than kMostDrawingSeconds. Call with no other thread running.
std::string PlotSweepApart(const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed);

} // namespace plot
