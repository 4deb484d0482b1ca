// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/RunProgress.h"

#include <cmath>
#include <cstdio>

namespace batch {
namespace {

// Durations below 120 s are shown in whole seconds, below 7200 s in whole minutes, and beyond that
// in hours with one decimal. For example, 300 s shows as "5 min" and 9000 s as "2.5 h".
std::string Duration(double seconds)
{
    char text[32];
    if (seconds < 120)
        std::snprintf(text, sizeof text, "%.0f s", seconds);
    else if (seconds < 7200)
        std::snprintf(text, sizeof text, "%.0f min", seconds / 60);
    else
        std::snprintf(text, sizeof text, "%.1f h", seconds / 3600);
    return text;
}

} // namespace

std::string RunProgressText(std::int64_t delivered, std::int64_t blocks,
                            std::optional<std::chrono::duration<double>> left)
{
    // No blocks at all counts as 100%. floor keeps, say, 99.9% at 99 until the last block is
    // delivered.
    const double share = blocks > 0 ? static_cast<double>(delivered) / static_cast<double>(blocks) : 1;
    std::string text = "run: " + std::to_string(static_cast<int>(std::floor(share * 100))) + "% of " +
        std::to_string(blocks) + " blocks delivered";
    if (left)
        text += ", about " + Duration(left->count()) + " left";
    return text;
}

RunProgress::RunProgress(sweep::TerminalProgress& terminal, std::int64_t blocks, Clock clock)
    : terminal_(terminal), blocks_(blocks), clock_(std::move(clock)), next_(clock_())
{
}

void RunProgress::operator()(std::int64_t delivered)
{
    const TimePoint now = clock_();
    if (now < next_)
        return;
    // Any call within 250 ms of the last shown line returns without drawing anything.
    next_ = now + std::chrono::milliseconds(250);
    if (!first_)
        first_.emplace(now, delivered);
    terminal_.Show(RunProgressText(delivered, blocks_, Left(delivered, now)));
}

std::optional<std::chrono::duration<double>> RunProgress::Left(std::int64_t delivered, TimePoint now) const
{
    const auto [since, before] = *first_;
    const std::chrono::duration<double> paced = now - since;
    if (paced < std::chrono::seconds(1) || delivered <= before)
        return std::nullopt;
    // The pace is measured from the first shown line. Worked: 1 s after it, with 100 more blocks
    // delivered and 900 still to go, the time left is 1 s · 900 / 100 = 9 s.
    return paced * (static_cast<double>(blocks_ - delivered) / static_cast<double>(delivered - before));
}

} // namespace batch
