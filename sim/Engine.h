#pragma once
// The experiment at full speed, with the outcome of the plain step-by-step loop to the last
// character.
//
// Three facts make it fast. Every block makes exactly k + 6 Rand31 draws (none when p + 1 is
// 0), so block i's draws start at a known distance from the seed and the generator can jump
// there. A block's verdict is known at its first corrupted character: the rest of its draws
// only move the generator, which the jump does at once. And the blocks are independent, so
// they are judged out of order, the draws of a block side by side in vector registers
// (BlockJudge.h), in rounds spread over several threads that never wait for a descheduled one
// (Crew.h), then counted in order: the run ends at the block that brings the N-th receipt, and
// nothing after it counts.
//
// The calling thread stays the only one that writes the run record. Each round it judges a
// round, counts in order, remembers the last blocks for the trace and commits the counted
// prefix (counts, StepNo, ErrorFlag, the generator's state); then it looks at the stop request
// and offers the last four blocks to the display. A round is sized to take well under a
// millisecond, so a stop is honoured that fast.

#include "sim/BlockJudge.h"
#include "sim/Exchange.h"
#include "sim/RunRecord.h"

#include <cstdint>
#include <limits>

namespace sim {

// The display side of a run: it sees the last exchanges at the end of a round.
class EngineDisplay {
public:
    virtual bool Wanted() = 0;
    // group is the row group; called for the last (up to four) blocks, oldest first, then Flush.
    virtual void Show(int group, const BlockTrace& block) = 0;
    virtual void Flush(const RunRecord& record) = 0;

protected:
    ~EngineDisplay() = default;
};

struct EngineOptions {
    unsigned threads = 0;                                           // 0: the cores' share, below
    std::int64_t maxSteps = std::numeric_limits<std::int64_t>::max(); // steps this call may make
    // Engines that run at once in this process (a sweep's jobs): with threads 0 each takes
    // cores / runsAtOnce threads, at least one, so that together they stay within the cores.
    unsigned runsAtOnce = 1;
    JudgePath path = JudgePath::Best; // tests force each path; Best is the widest the processor has
};

enum class EngineEnd : std::uint8_t { Completed, Stopped, StepLimit };

// Continues the run in `record` in experiment mode from the calling thread's generator state
// until Nrec reaches N, a stop is requested (cleared then) or maxSteps steps were made. Leaves
// the record and the generator exactly as the plain loop would after the same steps.
EngineEnd RunEngine(RunRecord& record, EngineDisplay& display, const EngineOptions& options = {});

} // namespace sim
