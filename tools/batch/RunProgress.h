// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single run's progress line on a terminal: the share of its blocks delivered and the time
// left at the pace so far, "run: 37% of 1000000 blocks delivered, about 12 s left". Only a run
// expected to take more than a few seconds shows it (sim::ExpectedSeconds), so that short runs
// print exactly what they always did.

#include "tools/sweep/Progress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace batch {

inline constexpr double kProgressAfterSeconds = 3;

// The line's text for `delivered` of `blocks` after `elapsed`; no time left before a block is
// delivered.
std::string RunProgressText(std::int64_t delivered, std::int64_t blocks, std::chrono::duration<double> elapsed);

class RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    RunProgress(sweep::TerminalProgress& terminal, std::int64_t blocks, Clock clock = std::chrono::steady_clock::now);
    // Rewrites the line at most about four times a second.
    void operator()(std::int64_t delivered);

private:
    sweep::TerminalProgress& terminal_;
    std::int64_t blocks_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point next_;
};

} // namespace batch
