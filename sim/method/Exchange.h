// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One exchange of a block between Station A and Station B.
//
// A block is "ФАА", the sequence digit (Nrec mod 3) + 1, k copies of "И" and "КК". Each of its
// first k + 6 characters gets one random draw and is corrupted when the draw reaches the mode's
// threshold; any corruption makes Station B re-request the block, otherwise it acknowledges it.
//
// The step does not build texts. It hands its sink a BlockTrace, which holds what the row group
// needs to be drawn (the generator state before the block's draws included), and RenderBlock
// turns that into the six cell texts only where somebody is going to look at them.

#include "sim/base/Random.h"
#include "sim/channel/Framing.h"
#include "sim/channel/Rule.h"
#include "sim/method/RunRecord.h"

#include <cstdint>

namespace sim {

// Everything a row group shows of one exchange.
struct BlockTrace {
    Mode mode = Mode::Demonstration;
    std::int32_t k = 0;
    std::int32_t p = 0;
    bool repeat = false;    // the source gave no new data: the previous block was re-requested
    char16_t digit = u'1';  // the sequence digit
    bool corrupted = false; // Station B's verdict: true for "Запрос"
    RandomState draws;      // the generator state before the block's first draw

    friend bool operator==(const BlockTrace&, const BlockTrace&) = default;
};

// The exchange that follows `delivered` receipts of the run in `record`: its sequence digit is
// (delivered mod 3) + 1, so a repeat, which follows the same receipts, carries its block's digit.
// `repeat` is the verdict on the block before; `draws` the generator state before its draws.
BlockTrace MakeBlockTrace(Mode mode, const RunRecord& record, std::int64_t delivered, bool repeat, RandomState draws,
                          bool corrupted);

// Where the step and the engine report the exchanges they make, for whatever view shows them.
class TraceSink {
public:
    // The exchange of step number `step` (the record's StepNo when it began), which places it:
    // the station table in its row group, a view of many exchanges on its time line. The step
    // reports every exchange it makes; the engine only its last ones (EngineOptions::recent,
    // oldest first), and may report a step again, with the same exchange.
    virtual void Show(std::int64_t step, const BlockTrace& block) = 0;

protected:
    ~TraceSink() = default;
};

// Precondition: the caller has found Nrec < N. Draws from the calling thread's generator.
void ExchangeStep(RunRecord& record, Mode mode, TraceSink& sink);

} // namespace sim
