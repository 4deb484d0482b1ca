// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/batch/RunProgress.h"

#include <cmath>
#include <cstdio>

namespace batch {
namespace {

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

std::string RunProgressText(std::int64_t delivered, std::int64_t blocks, std::chrono::duration<double> elapsed)
{
    const double share = blocks > 0 ? static_cast<double>(delivered) / static_cast<double>(blocks) : 1;
    std::string text = "run: " + std::to_string(static_cast<int>(std::floor(share * 100))) + "% of " +
        std::to_string(blocks) + " blocks delivered";
    if (delivered > 0)
        text += ", about " + Duration(elapsed.count() * (1 - share) / share) + " left";
    return text;
}

RunProgress::RunProgress(sweep::TerminalProgress& terminal, std::int64_t blocks, Clock clock)
    : terminal_(terminal), blocks_(blocks), clock_(std::move(clock)), start_(clock_()), next_(start_)
{
}

void RunProgress::operator()(std::int64_t delivered)
{
    const auto now = clock_();
    if (now < next_)
        return;
    next_ = now + std::chrono::milliseconds(250);
    terminal_.Show(RunProgressText(delivered, blocks_, now - start_));
}

} // namespace batch
