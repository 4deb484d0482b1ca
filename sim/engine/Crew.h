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

#include "sim/engine/BlockJudge.h"

#include <cstdint>
#include <memory>

namespace sim {

class Crew {
public:
    // `threads` counts the calling thread, at most kMaxThreads; block 0 of chunk 0 starts at
    // generator state `start`. When the system refuses to start a helper thread, throws its
    // std::system_error, or with `fewerIfRefused` goes on with the helpers there are: the
    // calling thread judges whatever no helper claims, so the results are the same.
    Crew(const BlockJudge& judge, unsigned threads, std::int64_t blocksPerChunk, std::uint64_t start,
         bool fewerIfRefused = false);
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    static constexpr unsigned kMaxThreads = 64;

    // Returns when chunk `chunk` has its result. Only the thread that made the crew calls it, for
    // chunks 0, 1, 2, ... in turn; the chunks before are done with then. `chunksLeft` is about
    // how many chunks the run may still need from this one on: the helpers judge no further ahead,
    // so that little is judged past the run's end.
    void Take(std::int64_t chunk, std::int64_t chunksLeft);

    // The chunk last taken: whether its block i (from 0) was delivered, and all its verdicts as
    // bits, block i in bit i % 64 of word i / 64 (bits past the chunk are 0).
    std::int64_t BlocksPerChunk() const noexcept;
    bool Delivered(std::int64_t block) const noexcept;
    const std::uint64_t* DeliveredBits() const noexcept;

    class Chunks; // what the helpers share

private:
    std::shared_ptr<Chunks> chunks_;
};

} // namespace sim
