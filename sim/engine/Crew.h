// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads that judge an engine's blocks: the calling thread and its helpers.
//
// The blocks of a run are cut into chunks of consecutive blocks, numbered from the run's start.
// The calling thread takes the chunks in order; meanwhile every thread that is running claims
// the next chunk not yet claimed, up to a window ahead of the one taken. Judging is a pure
// function of the run's start state, so a chunk can be judged again by another thread and every
// result for it is the same; the first one wins. So nothing waits for a thread that the machine
// has descheduled:
// - a chunk that a late helper holds is judged again by the calling thread (after it has judged
//   a chunk or two further on, in case the helper is only just finishing);
// - while the calling thread is descheduled, the helpers judge ahead, so the run goes on;
// - a helper that finds nothing to claim spins briefly (more comes within microseconds when
//   all is well), then sleeps until it is woken, so that it does not take a core another
//   process needs. It is woken when half the window is free again, not for every chunk.
//
// Nor does the end of a run wait for a helper: helpers are threads of a pool that lives as long
// as the process, and they share the chunks' state with the crew, so a helper that the machine
// has put aside finishes with it whenever it runs again.

#include "sim/engine/ChunkPlan.h"

#include <cstdint>
#include <memory>

namespace sim {

class Crew final : public ChunkSource {
public:
    // `threads` counts the calling thread, at most kMaxThreads. When the system refuses to start
    // a helper thread, throws its std::system_error, or with `fewerIfRefused` goes on with the
    // helpers there are: the calling thread judges whatever no helper claims, so the results are
    // the same.
    Crew(const ChunkPlan& plan, unsigned threads, bool fewerIfRefused = false);
    ~Crew() override;
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    static constexpr unsigned kMaxThreads = 64;

    const ChunkPlan& Plan() const noexcept override;
    // Never null: it returns when the chunk has its result. Only the thread that made the crew
    // calls it; the chunks before are done with then.
    const std::uint64_t* Next(std::int64_t chunksLeft) override;

    class Chunks; // what the helpers share

private:
    std::shared_ptr<Chunks> chunks_;
    std::int64_t next_ = 0; // the chunk Next gives
};

// The threads a crew is made with: those asked for (0: one per core), at most Crew::kMaxThreads.
unsigned CrewThreads(unsigned asked) noexcept;

} // namespace sim
