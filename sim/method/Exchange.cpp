// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Exchange.h"

namespace sim {
namespace {

template <Mode M>
bool DrawBlock(Generator& generator, CorruptionRule rule, std::int64_t draws) noexcept
{
    bool corrupted = false;
    for (std::int64_t j = 0; j < draws; ++j)
        corrupted |= rule.Corrupts<M>(generator); // every position draws, whatever came before
    return corrupted;
}

} // namespace

BlockTrace MakeBlockTrace(Mode mode, const RunRecord& record, std::int64_t delivered, bool repeat, RandomState draws,
                          bool corrupted)
{
    BlockTrace block;
    block.mode = mode;
    block.k = record.k;
    block.p = record.p;
    block.repeat = repeat;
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
    const bool repeat = record.ErrorFlag;

    record.ErrorFlag = false;
    const CorruptionRule rule = CorruptionRule::For(mode, record.p);
    const std::int64_t draws = DrawCount(record.k);
    const bool corrupted = mode == Mode::Demonstration ? DrawBlock<Mode::Demonstration>(generator, rule, draws)
                                                       : DrawBlock<Mode::Experiment>(generator, rule, draws);
    threadGenerator = generator;
    record.ErrorFlag = corrupted;
    const BlockTrace block = MakeBlockTrace(mode, record, delivered, repeat, before, corrupted);

    if (corrupted)
        record.AddCounts(0, 1);
    else
        record.AddCounts(1, 0);
    sink.Show(record.StepNo, block);
    ++record.StepNo;
}

} // namespace sim
