// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paragraphs of rosoj-batch's help that explain what its commands print and how it reads the
// values that the window reads too.

#include <string>

namespace batch {

// How a value "read as the window reads its field" is read.
extern const char* const kWindowValuesHelp;

// Each field of a run's report and its log, and of a sweep's rows, in the user's words.
std::string RunOutputHelp();
std::string RunLogHelp();
std::string SweepOutputHelp();

} // namespace batch
