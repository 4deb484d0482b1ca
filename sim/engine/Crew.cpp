// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/Crew.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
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

// About ten microseconds of pauses: longer than the calling thread needs between two chunks,
// short against the scheduler's slice that a busy machine takes from a waiting thread.
constexpr int kSpins = 256;

} // namespace

// A result of one word per 64 blocks for each chunk in the window and each thread: a late thread
// writes only its own, so it cannot spoil the result that won.
class Crew::Chunks {
public:
    Chunks(const ChunkPlan& plan, unsigned threads);

    // The result of chunk `chunk`, once it has one.
    const std::uint64_t* Take(std::int64_t chunk, std::int64_t chunksLeft);
    void Serve(unsigned thread);
    void End() noexcept;

    const ChunkPlan& Plan() const noexcept { return plan_; }
    unsigned Threads() const noexcept { return threads_; }

private:
    // Chunks judged ahead at most: several milliseconds of one thread's work, which covers the
    // scheduler's slice that a busy machine may take from the calling thread; fewer where the
    // threads' results would fill more than kWindowWords.
    static constexpr std::int64_t kWindow = 1024;
    static constexpr std::int64_t kWindowWords = std::int64_t{1} << 21;
    // Chunks the calling thread judges further on while a helper holds the one it takes.
    static constexpr int kAside = 2;

    // A slot's state word: the chunk it holds in the high bits, and 0 while its result is
    // missing or 1 + the index of the thread whose result won.
    static constexpr int kWinnerBits = 8;
    static_assert(Crew::kMaxThreads + 1 <= (1u << kWinnerBits), "the winner's index must fit below the chunk");
    static constexpr std::uint64_t Missing(std::int64_t chunk) noexcept
    {
        return static_cast<std::uint64_t>(chunk) << kWinnerBits;
    }
    static constexpr unsigned Winner(std::uint64_t word) noexcept
    {
        return static_cast<unsigned>(word & ((1u << kWinnerBits) - 1)) - 1;
    }

    std::size_t Slot(std::int64_t chunk) const noexcept { return static_cast<std::size_t>(chunk % slots_); }
    std::uint64_t* Result(std::size_t slot, unsigned thread) noexcept
    {
        return results_.get() + (slot * threads_ + thread) * words_;
    }
    void OpenUpTo(std::int64_t limit);
    bool Claim(std::int64_t& chunk) noexcept;
    void Judge(std::int64_t chunk, unsigned thread) noexcept;
    void Wake() noexcept;
    void AwaitChange(std::uint32_t seen) noexcept;

    const ChunkPlan plan_;
    const unsigned threads_;
    const std::size_t words_;  // 64-bit words of one chunk's result
    const std::int64_t slots_; // the window: a chunk's slot is its number modulo this
    std::unique_ptr<std::uint64_t[]> results_;              // per slot and thread: bit i set when block i is delivered
    std::unique_ptr<std::atomic<std::uint64_t>[]> settled_; // per slot: its state word
    std::int64_t opened_ = 0;                               // the calling thread's copy of limit_

    alignas(64) std::atomic<std::int64_t> next_{0};   // the first chunk not claimed yet
    alignas(64) std::atomic<std::int64_t> limit_{0};  // chunks below this may be claimed
    alignas(64) std::atomic<std::uint32_t> epoch_{0}; // changes when more may be claimed, and at the end
    std::atomic<unsigned> sleepers_{0};
    std::atomic<bool> quit_{false};
};

namespace {

// Threads that serve the crews' chunks. A crew hires helpers for its run; a pool thread that
// finds no crew waiting sleeps until one comes, and the pool grows to the most helpers that
// crews have wanted at once.
class HelperPool {
public:
    static HelperPool& Instance()
    {
        static HelperPool pool;
        return pool;
    }

    // Threads start before the crew's jobs are queued: a job left behind by a thread that the
    // system refused would keep an idle helper serving, for ever, a crew that never comes, and
    // the process could not exit. A refused thread fails the crew unless it may have fewer.
    void Hire(const std::shared_ptr<Crew::Chunks>& chunks, bool fewerIfRefused)
    {
        std::lock_guard lock(mutex_);
        const std::size_t wanted = chunks->Threads() - 1;
        try {
            while (idle_ < jobs_.size() + wanted) {
                threads_.emplace_back([this] { Work(); });
                ++idle_;
            }
        } catch (const std::system_error&) {
            if (!fewerIfRefused)
                throw;
        }
        const std::size_t helpers = std::min(wanted, idle_ - jobs_.size());
        for (unsigned thread = 1; thread <= helpers; ++thread)
            jobs_.push_back({chunks, thread});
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
        std::shared_ptr<Crew::Chunks> chunks;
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
            job.chunks->Serve(job.thread);
            job.chunks.reset();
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

Crew::Chunks::Chunks(const ChunkPlan& plan, unsigned threads)
    : plan_(plan),
      threads_(std::clamp(threads, 1u, kMaxThreads)),
      words_(plan.Words()),
      slots_(threads_ == 1
                 ? 1
                 : std::clamp(kWindowWords / static_cast<std::int64_t>(threads_ * words_), std::int64_t{16}, kWindow)),
      // Not zeroed: a result is always written before it is read.
      results_(new std::uint64_t[static_cast<std::size_t>(slots_) * threads_ * words_]),
      settled_(std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(slots_)))
{
}

void Crew::Chunks::End() noexcept
{
    quit_.store(true);
    epoch_.fetch_add(1);
    epoch_.notify_all();
}

const std::uint64_t* Crew::Chunks::Take(std::int64_t chunk, std::int64_t chunksLeft)
{
    // The window grows with the run (as far ahead as the run has come) and shrinks towards its
    // expected end, so that little is judged past it; the helpers are given more once half of
    // the window is free.
    const std::int64_t window = std::min({chunk + 1, slots_, std::max<std::int64_t>(chunksLeft, 1)});
    if (opened_ <= chunk + window / 2)
        OpenUpTo(chunk + window);

    std::atomic<std::uint64_t>& settled = settled_[Slot(chunk)];
    int aside = 0;
    std::uint64_t word = 0;
    while ((word = settled.load(std::memory_order_acquire)) == Missing(chunk)) {
        // Nobody else has claimed `chunk` when it is the next to claim: then it comes first.
        std::int64_t claimed = 0;
        if (aside < kAside && Claim(claimed)) {
            Judge(claimed, 0);
            aside += claimed != chunk;
        } else {
            Judge(chunk, 0); // its claimant is late: do its work rather than wait for it
        }
    }
    return Result(Slot(chunk), Winner(word));
}

void Crew::Chunks::OpenUpTo(std::int64_t limit)
{
    // A late helper of a chunk that had the slot before cannot win: the slot's word names the new
    // chunk before the chunk can be claimed.
    for (; opened_ < limit; ++opened_)
        settled_[Slot(opened_)].store(Missing(opened_), std::memory_order_relaxed);
    limit_.store(limit, std::memory_order_release);
    Wake();
}

bool Crew::Chunks::Claim(std::int64_t& chunk) noexcept
{
    std::int64_t next = next_.load(std::memory_order_relaxed);
    while (next < limit_.load(std::memory_order_acquire))
        if (next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
            chunk = next;
            return true;
        }
    return false;
}

void Crew::Chunks::Judge(std::int64_t chunk, unsigned thread) noexcept
{
    std::atomic<std::uint64_t>& settled = settled_[Slot(chunk)];
    // Given up once someone else's result came first.
    if (!plan_.Judge(chunk, Result(Slot(chunk), thread),
                     [&] { return settled.load(std::memory_order_relaxed) == Missing(chunk); }))
        return;
    std::uint64_t expected = Missing(chunk);
    settled.compare_exchange_strong(expected, Missing(chunk) | (thread + 1), std::memory_order_release,
                                    std::memory_order_relaxed);
}

void Crew::Chunks::Wake() noexcept
{
    // With the sleeper's increment before its wait, one of the two sequentially consistent
    // operations sees the other: either the helper finds the new epoch, or this finds a sleeper.
    epoch_.fetch_add(1);
    if (sleepers_.load() != 0)
        epoch_.notify_all();
}

void Crew::Chunks::AwaitChange(std::uint32_t seen) noexcept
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

void Crew::Chunks::Serve(unsigned thread)
{
    for (;;) {
        const std::uint32_t seen = epoch_.load();
        if (quit_.load())
            return;
        std::int64_t chunk = 0;
        while (Claim(chunk))
            Judge(chunk, thread);
        AwaitChange(seen);
    }
}

Crew::Crew(const ChunkPlan& plan, unsigned threads, bool fewerIfRefused)
    : chunks_(std::make_shared<Chunks>(plan, threads))
{
    if (chunks_->Threads() > 1)
        HelperPool::Instance().Hire(chunks_, fewerIfRefused);
}

Crew::~Crew()
{
    chunks_->End();
}

const ChunkPlan& Crew::Plan() const noexcept
{
    return chunks_->Plan();
}

const std::uint64_t* Crew::Next(std::int64_t chunksLeft)
{
    return chunks_->Take(next_++, chunksLeft);
}

unsigned CrewThreads(unsigned asked) noexcept
{
    return std::min(asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency()), Crew::kMaxThreads);
}

} // namespace sim
