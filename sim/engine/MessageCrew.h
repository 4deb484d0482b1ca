// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crew of a page: helpers that share no memory with the run, each a Web Worker with a module
// of its own, told by message which chunks to judge from the run's plan, and sending their
// verdicts back the same way. The run cannot wait for a message while it goes, so the crew never
// waits: it gives the run the chunks that have come, judges itself a chunk that nobody holds,
// and otherwise says it has nothing now (Next gives null), so that the run returns, its worker
// hears the helpers, and a later call goes on.
//
// As the threads' crew (Crew.h), it never depends on one helper:
// - chunks are dealt in shares of a few milliseconds' work, several to each helper, so that a
//   helper has its next share at hand while its results travel; a share is dealt whole unless
//   its helper would otherwise have nothing to do;
// - the chunk the run needs next is never dealt: when nobody holds it, the run judges it;
// - the run also judges the chunk it needs when its helper is lost, or late past a patience far
//   beyond a share's work; whichever result comes first is taken, and they are all the same;
// - while the run waits for a helper, it judges chunks that nobody holds further on;
// - a lost helper's shares are dealt again to the others.
// So a helper that fails to start, throws or falls silent leaves the run on fewer workers.

#include "sim/engine/ChunkPlan.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

class MessageCrew final : public ChunkSource {
public:
    using Clock = std::chrono::steady_clock;

    // How the crew's messages reach its helpers.
    class Mail {
    public:
        virtual ~Mail() = default;
        // Asks helper `helper` for the verdicts of chunks first .. first + count - 1.
        virtual void Deal(int helper, std::int64_t first, std::int64_t count) = 0;
    };

    // About 4 million draws, some milliseconds of one worker's judging.
    static constexpr std::int64_t kShareChunks = 64;
    static constexpr std::size_t kSharesHeld = 3;
    static constexpr Clock::duration kPatience = std::chrono::milliseconds(250);

    // Helpers are numbered from 0 to helpers - 1; none is dealt work before it has joined.
    MessageCrew(const ChunkPlan& plan, int helpers, Mail& mail, std::function<Clock::time_point()> now = Clock::now);

    // What the helpers tell, whenever their messages come. A lost helper is dealt nothing more.
    // Verdicts that come (words: Plan().Words() a chunk) are taken for any chunk of the run's
    // window that has none yet, whoever holds it; a helper is dealt more as its shares come back.
    void Joined(int helper);
    void Lost(int helper);
    void Judged(int helper, std::int64_t first, std::int64_t count, const std::uint64_t* words);

    // A call of the run begins: until `slice` from now Next judges chunks itself where it must;
    // after that it gives null, so that the call ends.
    void Begin(Clock::duration slice);
    // How long the run, which Next left without a chunk, can wait for its helpers before it
    // judges the chunk itself: zero when it can go on at once, with that chunk or with one that
    // nobody holds.
    Clock::duration Wait() const;

    const ChunkPlan& Plan() const noexcept override { return plan_; }
    const std::uint64_t* Next(std::int64_t chunksLeft) override;

private:
    static constexpr int kNobody = -1;
    static constexpr int kRun = -2; // the run judged it
    // Chunks judged ahead at most, by their results' words: as the threads' crew.
    static constexpr std::int64_t kWindowWords = std::int64_t{1} << 21;

    struct Slot {
        std::int64_t chunk = -1;
        int holder = kNobody;
        bool in = false; // its verdicts are here
        Clock::time_point dealt;
    };
    struct Share {
        std::int64_t first;
        std::int64_t count;
    };
    struct Helper {
        bool joined = false;
        bool lost = false;
        std::vector<Share> held; // dealt, not yet back
    };

    Slot& SlotOf(std::int64_t chunk) { return slots_[static_cast<std::size_t>(chunk % Window())]; }
    const Slot& SlotOf(std::int64_t chunk) const { return slots_[static_cast<std::size_t>(chunk % Window())]; }
    std::uint64_t* WordsOf(std::int64_t chunk);
    std::int64_t Window() const noexcept { return static_cast<std::int64_t>(slots_.size()); }
    bool InWindow(std::int64_t chunk) const;
    // Whether the run judges this chunk itself rather than wait for it.
    bool ForTheRun(const Slot& slot) const;
    std::int64_t FirstUnheld() const;
    void OpenUpTo(std::int64_t limit);
    void Deal();
    void JudgeHere(std::int64_t chunk);

    const ChunkPlan plan_;
    Mail& mail_;
    const std::function<Clock::time_point()> now_;
    std::vector<Helper> helpers_;
    std::vector<Slot> slots_; // a chunk's slot is its number modulo the window
    std::vector<std::uint64_t> words_;
    std::int64_t taken_ = 0;  // the chunk Next gives
    std::int64_t opened_ = 0; // chunks below this and from taken_ are in the window
    mutable std::int64_t unheld_ = 1; // a bound: every chunk of the window from taken_ + 1 below it is held or in
    Clock::time_point deadline_ = Clock::time_point::max();
};

} // namespace sim
