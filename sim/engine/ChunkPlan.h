// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an engine cuts a run into chunks for its crew, and how far ahead the crew may judge: the
// same for the window's run and for the methods' runs.

#include "sim/engine/BlockJudge.h"
#include "sim/engine/Crew.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace sim {

// A chunk takes some microseconds: short enough that a thread that runs takes over a late
// one's work in small pieces and that a stop is honoured at once, long against the hand-over.
// Its work is the positions its blocks' verdicts take, which where most blocks fail early are
// far fewer than their characters.
inline constexpr std::int64_t kDrawsPerChunk = 1 << 16;

inline std::int64_t BlocksPerChunk(const BlockJudge& judge) noexcept
{
    const double blocks = static_cast<double>(kDrawsPerChunk) / std::max(judge.ExpectedPositions(), 1.0);
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(blocks), 1, kDrawsPerChunk);
}

// The threads a crew is made with: those asked for (0: one per core), at most Crew::kMaxThreads.
inline unsigned CrewThreads(unsigned asked) noexcept
{
    return std::min(asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency()), Crew::kMaxThreads);
}

// About how many chunks the run still needs: by the transmissions left, and by the receipts
// still needed at the rate seen so far, with a margin. A guess too small costs only some idle
// helper time near the end.
inline std::int64_t ChunksLeft(std::int64_t delivered, std::int64_t sent, std::int64_t needed, std::int64_t sentLeft,
                               std::int64_t perChunk) noexcept
{
    constexpr double kFar = 1 << 30; // beyond any window
    double left = std::min(kFar, static_cast<double>(sentLeft / perChunk) + 1);
    if (delivered > 0) {
        const double blocks = static_cast<double>(needed) * static_cast<double>(sent) / static_cast<double>(delivered);
        left = std::min(left, blocks * 1.25 / static_cast<double>(perChunk) + 2);
    }
    return static_cast<std::int64_t>(left);
}

} // namespace sim
