// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single run's progress line on a terminal: the share of its blocks delivered and the time
// left at the run's own pace, "run: 37% of 1000000 blocks delivered, about 12 s left". Only a run
// expected to take more than a few seconds shows it (sim::ExpectedSeconds), so that short runs
// print exactly what they always did.

#include "tools/sweep/Progress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace batch {

inline constexpr double kProgressAfterSeconds = 3;

// The line's text for `delivered` of `blocks`, with the time `left` where it is known.
std::string RunProgressText(std::int64_t delivered, std::int64_t blocks,
                            std::optional<std::chrono::duration<double>> left = std::nullopt);

class RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    RunProgress(sweep::TerminalProgress& terminal, std::int64_t blocks, Clock clock = std::chrono::steady_clock::now);
    // Rewrites the line at most about four times a second.
    void operator()(std::int64_t delivered);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The time left at the pace since the first line, once there is a second of it: before the
    // first line the crew starts and judges its first chunks, which is not the run's pace.
    std::optional<std::chrono::duration<double>> Left(std::int64_t delivered, TimePoint now) const;

    sweep::TerminalProgress& terminal_;
    std::int64_t blocks_;
    Clock clock_;
    TimePoint next_;
    std::optional<std::pair<TimePoint, std::int64_t>> first_; // the first line's time and blocks
};

} // namespace batch
