/*
 * Simulates one block's exchange on the calling thread's generator. It records the block's
 * parameters, its sequence digit and the generator state before its draws in a BlockTrace, then
 * makes k + 6 corruption draws. The verdict goes to ErrorFlag, which the next step reads as the
 * repeat mark, and StepNo picks the row group the trace fills.
 */
#include "sim/Exchange.h"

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

void ExchangeStep(RunRecord& record, Mode mode, TraceSink& sink)
{
    const int group = RowGroup(record.StepNo);
    const std::int32_t delivered = record.Nrec.load(std::memory_order_relaxed);
    Generator& threadGenerator = ThreadGenerator();
    Generator generator = threadGenerator; // a local copy keeps the state in registers

    BlockTrace block;
    block.mode = mode;
    block.k = record.k;
    block.p = record.p;
    block.repeat = record.ErrorFlag;
    // The sequence digit cycles 1, 2, 3 with the delivered count: 4 blocks delivered gives '2'.
    block.digit = static_cast<char16_t>(u'1' + delivered % 3);
    block.draws = generator.State();

    record.ErrorFlag = false;
    const CorruptionRule rule = CorruptionRule::For(mode, record.p);
    const std::int64_t draws = DrawCount(record.k);
    block.corrupted = mode == Mode::Demonstration ? DrawBlock<Mode::Demonstration>(generator, rule, draws)
                                                  : DrawBlock<Mode::Experiment>(generator, rule, draws);
    // Without this write-back the next step would repeat this block's draws.
    threadGenerator = generator;
    record.ErrorFlag = block.corrupted;

    if (block.corrupted)
        record.AddCounts(0, 1);
    else
        record.AddCounts(1, 0);
    sink.Show(group, block);
    ++record.StepNo;
}

} // namespace sim
