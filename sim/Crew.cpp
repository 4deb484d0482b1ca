#include "sim/Crew.h"

#include <algorithm>
#include <bit>

namespace sim {
namespace {

void Relax() noexcept
{
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// About ten microseconds of pauses: longer than the calling thread needs between two rounds,
// short against the scheduler's slice that a busy machine takes from a waiting thread.
constexpr int kSpins = 256;

} // namespace

Crew::Crew(const BlockJudge& judge, unsigned threads, std::int64_t blocksPerChunk, int chunksPerRound)
    : judge_(judge), threads_(std::clamp(threads, 1u, kMaxThreads)), perChunk_(blocksPerChunk),
      chunks_(chunksPerRound), words_(static_cast<std::size_t>((blocksPerChunk + 63) / 64)),
      results_(static_cast<std::size_t>(chunksPerRound) * threads_ * words_),
      settled_(std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(chunksPerRound))),
      winners_(static_cast<std::size_t>(chunksPerRound))
{
    const Affine chunkJump = Power(judge.BlockJump(), static_cast<std::uint64_t>(blocksPerChunk));
    Affine toChunk;
    for (int c = 0; c < chunks_; ++c) {
        chunkJumps_.push_back(toChunk);
        toChunk = toChunk.Then(chunkJump);
    }
    claim_.store(static_cast<std::uint64_t>(chunks_)); // round 0 has nothing to claim
    for (unsigned t = 1; t < threads_; ++t)
        helpers_.emplace_back([this, t] { Serve(t); });
}

Crew::~Crew()
{
    quit_.store(true);
    epoch_.fetch_add(1);
    epoch_.notify_all();
    for (auto& helper : helpers_)
        helper.join();
}

void Crew::JudgeRound(std::uint64_t start, int chunks)
{
    const std::uint64_t round = ++round_;
    active_ = std::clamp(chunks, 1, chunks_);
    // A late helper of an earlier round may still judge with an old start; its result cannot
    // win, because the chunks' state words name this round before the new start is published.
    for (int c = 0; c < chunks_; ++c)
        settled_[static_cast<std::size_t>(c)].store(Missing(round), std::memory_order_relaxed);
    start_.store(start, std::memory_order_release);
    claim_.store(round << 32 | static_cast<std::uint64_t>(chunks_ - active_), std::memory_order_release);
    Wake();

    Claim claim{};
    while (ClaimChunk(claim))
        JudgeChunk(claim, 0);
    // Every chunk is claimed: do the work of the helpers that are late rather than wait for them.
    for (int c = 0; c < active_; ++c)
        if (settled_[static_cast<std::size_t>(c)].load(std::memory_order_acquire) == Missing(round))
            JudgeChunk({round, c}, 0);
    for (int c = 0; c < active_; ++c) {
        const std::uint64_t word = settled_[static_cast<std::size_t>(c)].load(std::memory_order_acquire);
        winners_[static_cast<std::size_t>(c)] = static_cast<unsigned>(word & 0xFF) - 1;
    }
}

bool Crew::Delivered(std::int64_t block) const noexcept
{
    const auto chunk = static_cast<std::size_t>(block / perChunk_);
    const std::int64_t i = block % perChunk_;
    const std::size_t word = (chunk * threads_ + winners_[chunk]) * words_ + static_cast<std::size_t>(i >> 6);
    return (results_[word] >> (i & 63)) & 1u;
}

std::int64_t Crew::DeliveredInChunk(int chunk) const noexcept
{
    const auto c = static_cast<std::size_t>(chunk);
    const auto first = results_.begin() + static_cast<std::ptrdiff_t>((c * threads_ + winners_[c]) * words_);
    std::int64_t total = 0;
    for (auto word = first; word != first + static_cast<std::ptrdiff_t>(words_); ++word)
        total += std::popcount(*word);
    return total;
}

bool Crew::ClaimChunk(Claim& claim) noexcept
{
    // A round of n chunks starts its count at chunks_ - n and hands them out from the last one
    // down, so that a helper needs nothing but this word to know what it claimed.
    const std::uint64_t word = claim_.fetch_add(1, std::memory_order_acq_rel);
    const auto count = static_cast<std::int64_t>(word & 0xFFFFFFFFu);
    claim = {word >> 32, static_cast<int>(chunks_ - 1 - count)};
    return count < chunks_;
}

std::uint64_t* Crew::Result(int chunk, unsigned thread) noexcept
{
    return results_.data() + (static_cast<std::size_t>(chunk) * threads_ + thread) * words_;
}

void Crew::JudgeChunk(const Claim& claim, unsigned thread) noexcept
{
    std::atomic<std::uint64_t>& settled = settled_[static_cast<std::size_t>(claim.chunk)];
    std::uint64_t state = chunkJumps_[static_cast<std::size_t>(claim.chunk)](start_.load(std::memory_order_acquire));
    std::uint64_t* result = Result(claim.chunk, thread);
    std::int64_t left = perChunk_;
    for (std::size_t w = 0; w < words_; ++w, left -= 64) {
        if (settled.load(std::memory_order_relaxed) != Missing(claim.round))
            return; // someone else's result came first
        result[w] = judge_.JudgeWord(state, static_cast<int>(std::min<std::int64_t>(64, left)));
    }
    std::uint64_t expected = Missing(claim.round);
    settled.compare_exchange_strong(expected, Missing(claim.round) | (thread + 1), std::memory_order_release,
                                    std::memory_order_relaxed);
}

void Crew::Wake() noexcept
{
    // With the sleeper's increment before its wait, one of the two sequentially consistent
    // operations sees the other: either the helper finds the new epoch, or this finds a sleeper.
    epoch_.fetch_add(1);
    if (sleepers_.load() != 0)
        epoch_.notify_all();
}

void Crew::AwaitChange(std::uint32_t seen) noexcept
{
    for (int spin = 0; spin < kSpins; ++spin) {
        if (epoch_.load(std::memory_order_acquire) != seen)
            return;
        Relax();
    }
    sleepers_.fetch_add(1);
    epoch_.wait(seen);
    sleepers_.fetch_sub(1);
}

void Crew::Serve(unsigned thread)
{
    for (;;) {
        const std::uint32_t seen = epoch_.load();
        if (quit_.load())
            return;
        Claim claim{};
        while (ClaimChunk(claim))
            JudgeChunk(claim, thread);
        AwaitChange(seen);
    }
}

} // namespace sim
