// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Exchange.h"

#include "sim/method/Methods.h"

namespace sim {

BlockTrace MakeBlockTrace(Mode mode, const RunRecord& record, std::int64_t delivered, bool repeat, RandomState draws,
                          bool corrupted)
{
    BlockTrace block;
    block.mode = mode;
    block.k = record.k;
    block.p = record.p;
    block.repeat = repeat;
    // For example, 4 receipts give '1' + 1, the digit '2'.
    block.digit = static_cast<char16_t>(u'1' + delivered % 3);
    block.corrupted = corrupted;
    block.draws = draws;
    return block;
}

void ExchangeStep(RunRecord& record, Mode mode, TraceSink& sink)
{
    const std::int32_t delivered = record.Nrec.load(std::memory_order_relaxed);
    Generator& threadGenerator = ThreadGenerator();
    Generator generator = threadGenerator; // a local copy keeps the state in registers
    const RandomState before = generator.State();
    // Read before ErrorFlag is cleared, so it carries the previous block's verdict: a re-requested
    // block comes back as a repeat.
    const bool repeat = record.ErrorFlag;

    record.ErrorFlag = false;
    const bool corrupted = CorruptionRule::For(mode, record.p).CorruptsAny(generator, DrawCount(record.k));
    // Writing the advanced copy back lets the next step continue the same verdict stream instead
    // of replaying these draws.
    threadGenerator = generator;
    record.ErrorFlag = corrupted;
    const BlockTrace block = MakeBlockTrace(mode, record, delivered, repeat, before, corrupted);

    const Fate fate = WaitMethod::Judge(!corrupted);
    record.AddCounts(fate == Fate::Delivered ? 1 : 0, fate == Fate::ReRequested ? 1 : 0);
    // The sink gets StepNo before the increment on the next line, the step number at which this
    // exchange began.
    sink.Show(record.StepNo, block);
    ++record.StepNo;
}

} // namespace sim
