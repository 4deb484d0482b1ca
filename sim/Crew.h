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

#include "sim/BlockJudge.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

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
    std::int64_t BlocksPerChunk() const noexcept { return perChunk_; }
    int Chunks() const noexcept { return active_; }
    int MaxChunks() const noexcept { return chunks_; }
    bool Delivered(std::int64_t block) const noexcept;
    std::int64_t DeliveredInChunk(int chunk) const noexcept;

private:
    // A chunk's state word: the round in the high bits, and 0 while its result is missing or
    // 1 + the index of the thread whose result won.
    static constexpr std::uint64_t Missing(std::uint64_t round) noexcept { return round << 8; }

    struct Claim {
        std::uint64_t round;
        int chunk;
    };
    bool ClaimChunk(Claim& claim) noexcept;
    void JudgeChunk(const Claim& claim, unsigned thread) noexcept;
    std::uint64_t* Result(int chunk, unsigned thread) noexcept;
    void Wake() noexcept;
    void Serve(unsigned thread);
    void AwaitChange(std::uint32_t seen) noexcept;

    const BlockJudge& judge_;
    const unsigned threads_;
    const std::int64_t perChunk_;
    const int chunks_;
    const std::size_t words_;             // 64-bit words of one chunk's result
    std::vector<Affine> chunkJumps_;      // from the round's start to chunk c's start
    std::vector<std::uint64_t> results_;  // per chunk and thread: bit i set when block i is delivered
    std::unique_ptr<std::atomic<std::uint64_t>[]> settled_; // per chunk: its state word
    std::vector<unsigned> winners_;       // per chunk: the thread whose result the last round kept
    std::uint64_t round_ = 0;
    int active_ = 0;                      // chunks in the last round

    alignas(64) std::atomic<std::uint64_t> claim_{0}; // the round in the high 32 bits, the next chunk below
    std::atomic<std::uint64_t> start_{0};
    alignas(64) std::atomic<std::uint32_t> epoch_{0}; // changes with each round and at the end
    std::atomic<unsigned> sleepers_{0};
    std::atomic<bool> quit_{false};
    std::vector<std::thread> helpers_;
};

} // namespace sim
