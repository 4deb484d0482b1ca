// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rosoj-batch's command line: the options of its two commands, their help texts and how their
// values are read. Every bad value is refused by the parser with a message naming the option.

#include "tools/batch/BatchRun.h"
#include "tools/sweep/Sweep.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace batch {

// The exit status of a refused input, and of an output that cannot be written.
inline constexpr int kUsageError = 2;

void AddRunCommand(CLI::App& app, RunOptions& options);

struct SweepCommand {
    sweep::SweepPlan plan;
    std::string kList;
    std::string pList;
    std::string methodList;
    std::string delayList;
    std::string windowList;
    std::string moduloList;
    std::string answerPList;
    std::string timeoutList;
    std::optional<std::string> csv;
    std::optional<std::string> json;
    std::optional<std::string> plot;
    bool seedGiven = false;
};

CLI::App* AddSweepCommand(CLI::App& app, SweepCommand& command);

} // namespace batch
