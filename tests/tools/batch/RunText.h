// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single run made in this process, as the text the runner would print.

#include "tools/batch/BatchRun.h"

#include <sstream>
#include <string>

inline std::string RunToText(const batch::RunOptions& options)
{
    std::ostringstream out;
    batch::Run(options, out);
    return out.str();
}
