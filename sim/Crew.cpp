#include "sim/Crew.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

class Crew::Rounds {
public:
    Rounds(const BlockJudge& judge, unsigned threads, std::int64_t blocksPerChunk, int chunksPerRound);

    void JudgeRound(std::uint64_t start, int chunks);
    void Serve(unsigned thread);
    void End() noexcept;

    std::int64_t BlocksPerChunk() const noexcept { return perChunk_; }
    int Chunks() const noexcept { return active_; }
    int MaxChunks() const noexcept { return chunks_; }
    unsigned Threads() const noexcept { return threads_; }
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
    void AwaitChange(std::uint32_t seen) noexcept;

    const BlockJudge judge_;
    const unsigned threads_;
    const std::int64_t perChunk_;
    const int chunks_;
    const std::size_t words_;                               // 64-bit words of one chunk's result
    std::vector<Affine> chunkJumps_;                        // from the round's start to chunk c's start
    std::vector<std::uint64_t> results_;                    // per chunk and thread: bit i set when block i is delivered
    std::unique_ptr<std::atomic<std::uint64_t>[]> settled_; // per chunk: its state word
    std::vector<unsigned> winners_;                         // per chunk: the thread whose result the last round kept
    std::uint64_t round_ = 0;
    int active_ = 0; // chunks in the last round

    alignas(64) std::atomic<std::uint64_t> claim_{0}; // the round in the high 32 bits, the count of claims below
    std::atomic<std::uint64_t> start_{0};
    alignas(64) std::atomic<std::uint32_t> epoch_{0}; // changes with each round and at the end
    std::atomic<unsigned> sleepers_{0};
    std::atomic<bool> quit_{false};
};

namespace {

// Threads that serve the crews' rounds. A crew hires helpers for its run; a pool thread that
// finds no crew waiting sleeps until one comes, and the pool grows to the most helpers that
// crews have wanted at once.
class HelperPool {
public:
    static HelperPool& Instance()
    {
        static HelperPool pool;
        return pool;
    }

    void Hire(const std::shared_ptr<Crew::Rounds>& rounds)
    {
        std::lock_guard lock(mutex_);
        for (unsigned thread = 1; thread < rounds->Threads(); ++thread)
            jobs_.push_back({rounds, thread});
        while (idle_ < jobs_.size()) {
            ++idle_;
            threads_.emplace_back([this] { Work(); });
        }
        hired_.notify_all();
    }

    ~HelperPool()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        hired_.notify_all();
        for (auto& thread : threads_)
            thread.join();
    }

private:
    struct Job {
        std::shared_ptr<Crew::Rounds> rounds;
        unsigned thread;
    };

    HelperPool() = default;

    void Work()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            hired_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            --idle_;
            lock.unlock();
            job.rounds->Serve(job.thread);
            job.rounds.reset();
            lock.lock();
            ++idle_;
        }
    }

    std::mutex mutex_;
    std::condition_variable hired_;
    std::deque<Job> jobs_;
    std::size_t idle_ = 0; // threads not serving a crew
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

Crew::Rounds::Rounds(const BlockJudge& judge, unsigned threads, std::int64_t blocksPerChunk, int chunksPerRound)
    : judge_(judge),
      threads_(std::clamp(threads, 1u, kMaxThreads)),
      perChunk_(blocksPerChunk),
      chunks_(chunksPerRound),
      words_(static_cast<std::size_t>((blocksPerChunk + 63) / 64)),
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
}

void Crew::Rounds::End() noexcept
{
    quit_.store(true);
    epoch_.fetch_add(1);
    epoch_.notify_all();
}

void Crew::Rounds::JudgeRound(std::uint64_t start, int chunks)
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

bool Crew::Rounds::Delivered(std::int64_t block) const noexcept
{
    const auto chunk = static_cast<std::size_t>(block / perChunk_);
    const std::int64_t i = block % perChunk_;
    const std::size_t word = (chunk * threads_ + winners_[chunk]) * words_ + static_cast<std::size_t>(i >> 6);
    return (results_[word] >> (i & 63)) & 1u;
}

std::int64_t Crew::Rounds::DeliveredInChunk(int chunk) const noexcept
{
    const auto c = static_cast<std::size_t>(chunk);
    const auto first = results_.begin() + static_cast<std::ptrdiff_t>((c * threads_ + winners_[c]) * words_);
    std::int64_t total = 0;
    for (auto word = first; word != first + static_cast<std::ptrdiff_t>(words_); ++word)
        total += std::popcount(*word);
    return total;
}

bool Crew::Rounds::ClaimChunk(Claim& claim) noexcept
{
    // A round of n chunks starts its count at chunks_ - n and hands them out from the last one
    // down, so that a helper needs nothing but this word to know what it claimed.
    const std::uint64_t word = claim_.fetch_add(1, std::memory_order_acq_rel);
    const auto count = static_cast<std::int64_t>(word & 0xFFFFFFFFu);
    claim = {word >> 32, static_cast<int>(chunks_ - 1 - count)};
    return count < chunks_;
}

std::uint64_t* Crew::Rounds::Result(int chunk, unsigned thread) noexcept
{
    return results_.data() + (static_cast<std::size_t>(chunk) * threads_ + thread) * words_;
}

void Crew::Rounds::JudgeChunk(const Claim& claim, unsigned thread) noexcept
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

void Crew::Rounds::Wake() noexcept
{
    // With the sleeper's increment before its wait, one of the two sequentially consistent
    // operations sees the other: either the helper finds the new epoch, or this finds a sleeper.
    epoch_.fetch_add(1);
    if (sleepers_.load() != 0)
        epoch_.notify_all();
}

void Crew::Rounds::AwaitChange(std::uint32_t seen) noexcept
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

void Crew::Rounds::Serve(unsigned thread)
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

Crew::Crew(const BlockJudge& judge, unsigned threads, std::int64_t blocksPerChunk, int chunksPerRound)
    : rounds_(std::make_shared<Rounds>(judge, threads, blocksPerChunk, chunksPerRound))
{
    if (rounds_->Threads() > 1)
        HelperPool::Instance().Hire(rounds_);
}

Crew::~Crew()
{
    rounds_->End();
}

void Crew::JudgeRound(std::uint64_t start, int chunks)
{
    rounds_->JudgeRound(start, chunks);
}

std::int64_t Crew::BlocksPerChunk() const noexcept
{
    return rounds_->BlocksPerChunk();
}

int Crew::Chunks() const noexcept
{
    return rounds_->Chunks();
}

int Crew::MaxChunks() const noexcept
{
    return rounds_->MaxChunks();
}

bool Crew::Delivered(std::int64_t block) const noexcept
{
    return rounds_->Delivered(block);
}

std::int64_t Crew::DeliveredInChunk(int chunk) const noexcept
{
    return rounds_->DeliveredInChunk(chunk);
}

} // namespace sim
