// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The experiment at full speed, with the outcome of the plain step-by-step loop to the last
// character; runners run the demonstration's rule on it too.
//
// Three facts make it fast. Every block makes exactly k + 6 draws (none of Rand31 when p + 1 is
// 0), so block i's draws start at a known distance from the seed and the generator can jump
// there. A block's verdict is known at its first corrupted character: the rest of its draws
// only move the generator, which the jump does at once. And the blocks are independent, so
// they are judged out of order, the draws of a block side by side in vector registers
// (BlockJudge.h), in chunks spread over several threads that never wait for a descheduled one
// (Crew.h), then counted in order: the run ends at the block that brings the N-th receipt, and
// nothing after it counts.
//
// The calling thread stays the only one that writes the run record. It takes chunk after chunk
// in order, counts it, remembers the last blocks for the trace and commits the counted prefix
// (counts, StepNo, ErrorFlag, the generator's state); then it looks at the stop request and
// offers the last blocks to the display. A chunk takes some microseconds, so a stop is honoured
// that fast.
//
// The chunks' verdicts come from a crew of the engine's own threads, or from a source that the
// caller keeps across calls (a page's workers), which may not have the next chunk's yet: the
// call then returns between two chunks, and the next call goes on from there.

#include "sim/channel/Rule.h"
#include "sim/engine/BlockJudge.h"
#include "sim/engine/ChunkPlan.h"
#include "sim/method/Exchange.h"
#include "sim/method/RunRecord.h"
#include "sim/method/Trace.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace sim {

struct EngineOptions {
    // The rule the draws follow: the window's engine runs the experiment's, a runner either.
    Mode mode = Mode::Experiment;
    unsigned threads = 0; // 0: one per core
    // When the system refuses a helper thread: go on with those that started, as a runner does,
    // rather than fail with the system's reason, as the window does to show it.
    bool fewerThreadsIfRefused = false;
    std::int64_t maxSteps = std::numeric_limits<std::int64_t>::max(); // steps this call may make
    JudgePath path = JudgePath::Best; // tests force each path; Best is the widest the processor has
    // A display that follows the run: between chunks while `wanted` says so, and at the end of
    // a run that was not stopped, the engine reports its last exchanges to the trace sink and
    // then calls `shown` with the record as they left it. Without `wanted`, only at the end.
    std::function<bool()> wanted;
    std::function<void(const RunRecord&)> shown;
    // How many of its last exchanges it reports then: what the station table shows unless a
    // view asks for more. Each costs the same to find, however many there are.
    std::int64_t recent = kRowGroups;
    // A runner's progress line: told the blocks delivered so far between chunks.
    std::function<void(std::int64_t delivered)> progress;
};

enum class EngineEnd : std::uint8_t {
    Completed,
    Stopped,
    StepLimit,
    Waiting, // the source has not the next chunk's verdicts now
};

// Continues the run in `record` by the options' rule from the calling thread's generator state
// until Nrec reaches N, a stop is requested (cleared then) or maxSteps steps were made. Leaves
// the record and the generator exactly as the plain loop would after the same steps.
EngineEnd RunEngine(RunRecord& record, TraceSink& trace, const EngineOptions& options = {});

// The chunks of the run in `record` from the calling thread's generator state, as RunEngine
// judges them.
ChunkPlan EnginePlan(const RunRecord& record, const EngineOptions& options);

// The same with the verdicts of `verdicts`, made from EnginePlan when the run began, which the
// options' threads and path then do not change. A call that ends Waiting ends between two
// chunks, its last exchanges shown, and the next call goes on where the source's next chunk
// begins; a run ended by maxSteps cannot go on from the source, as that ends inside a chunk.
// A stop requested while the source has nothing is obeyed at once.
EngineEnd RunEngine(RunRecord& record, TraceSink& trace, ChunkSource& verdicts, const EngineOptions& options);

} // namespace sim
