#pragma once
// The threads that judge an engine's rounds: the calling thread and its helpers.
//
// A round is a run of chunks of consecutive blocks. Every thread that is running claims the
// next chunk until none is left; the calling thread then judges again any chunk whose result is
// still missing, and the first result for a chunk wins. Judging is a pure function of the round's
// start state, so every result for a chunk is the same, and a round never waits for a thread
// that the machine has descheduled: whoever runs does the work. A helper that finds no work
// spins briefly (the next round comes within microseconds when all is well), then sleeps until
// it is woken, so that it does not take a core another process needs.
//
// Nor does the end of a run wait for a helper: helpers are threads of a pool that lives as long
// as the process, and they share the rounds' state with the crew, so a helper that the machine
// has put aside finishes with it whenever it runs again.

#include "sim/BlockJudge.h"

#include <cstdint>
#include <memory>

namespace sim {

class Crew {
public:
    // `threads` counts the calling thread; at most kMaxThreads.
    Crew(const BlockJudge& judge, unsigned threads, std::int64_t blocksPerChunk, int chunksPerRound);
    ~Crew();
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    static constexpr unsigned kMaxThreads = 64;

    // Judges a round of `chunks` chunks (at most chunksPerRound) whose first block starts at
    // generator state `start`. Only the thread that made the crew calls it; it returns when
    // every chunk has its result.
    void JudgeRound(std::uint64_t start, int chunks);

    // The results of the last round, block 0 being its first.
    std::int64_t BlocksPerChunk() const noexcept;
    int Chunks() const noexcept;
    int MaxChunks() const noexcept;
    bool Delivered(std::int64_t block) const noexcept;
    std::int64_t DeliveredInChunk(int chunk) const noexcept;

    class Rounds; // what the helpers share

private:
    std::shared_ptr<Rounds> rounds_;
};

} // namespace sim
