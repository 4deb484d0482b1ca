// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loop over the blocks of a word that every judging path shares. A vector path includes
// this after it has chosen its instruction set (#pragma GCC target), so that the loop and the
// path's block test compile for the same instructions and inline into one another.

#include "sim/engine/BlockJudge.h"

#include <cstdint>

namespace sim {
namespace {

// `corrupted(tables, start)` judges one block from the state before its draws.
template <class Corrupted>
inline std::uint64_t JudgeBlocks(const JudgeTables& tables, std::uint64_t& state, int count, Corrupted corrupted)
{
    std::uint64_t delivered = 0;
    std::uint64_t start = state;
    for (int i = 0; i < count; ++i) {
        // Without a branch: a verdict the processor cannot predict would cost more than the test.
        delivered |= std::uint64_t{!corrupted(tables, start)} << i;
        start = tables.block.map(start); // JudgeWord puts back the bits it must not move
    }
    state = start;
    return delivered;
}

} // namespace
} // namespace sim
