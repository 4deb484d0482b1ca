// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The helpers of a page's crew (sim/engine/MessageCrew.h) in a test's hands, with a clock of the
// test's own that moves a microsecond each time it is read. Every share dealt waits until the
// test lets its helper answer it, with the verdicts of a plan the helper made itself; a helper
// may fall silent or be lost. A run over the crew goes in calls, as a page's worker makes them:
// between two calls the helpers answer some of their shares in a random order, and when none
// answered the clock moves on by as long as the crew says it can wait.

#include "sim/engine/MessageCrew.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace reference {

class PageHelpers final : public sim::MessageCrew::Mail {
public:
    using Clock = sim::MessageCrew::Clock;

    struct Share {
        int helper;
        std::int64_t first;
        std::int64_t count;
    };

    // A slice of a call: about as many readings of the clock.
    static constexpr Clock::duration kSlice = std::chrono::microseconds(300);

    PageHelpers(const sim::PlanInputs& inputs, int helpers, std::uint64_t seed)
        : plan_(inputs), random_(seed), crew_(plan_, helpers, *this, [this] { return now_ += kTick; })
    {
        for (int helper = 0; helper < helpers; ++helper)
            crew_.Joined(helper);
    }

    sim::MessageCrew& Crew() noexcept { return crew_; }
    const std::vector<Share>& Dealt() const noexcept { return dealt_; }
    // How long the clock moved on while the run waited for its helpers.
    Clock::duration Waited() const noexcept { return waited_; }

    // The helper answers nothing from now on, as a worker that fell silent.
    void Silence(int helper) { silent_.insert(helper); }
    // The crew hears that the helper is lost; of its shares not answered yet, some still come.
    void Lose(int helper)
    {
        lostAt_ = dealt_.size();
        crew_.Lost(helper);
        std::erase_if(waiting_, [&](const Share& share) { return share.helper == helper && random_() % 2 == 0; });
    }

    // Calls `call` until it returns true, the helpers answering between two calls; throws when
    // the run makes no progress however long it waits.
    template <class Call>
    void Drive(Call&& call)
    {
        for (std::int64_t calls = 0; calls < kMostCalls; ++calls) {
            crew_.Begin(kSlice);
            if (call())
                return;
            if (!AnswerSome()) {
                const Clock::duration wait = crew_.Wait();
                now_ += wait;
                waited_ += wait;
            }
        }
        throw std::runtime_error("the run over the page's crew made no progress");
    }

    // The shares dealt before a helper was lost.
    std::size_t DealtBeforeTheLoss() const noexcept { return lostAt_; }

private:
    static constexpr Clock::duration kTick = std::chrono::microseconds(1);
    static constexpr std::int64_t kMostCalls = 10'000'000;

    void Deal(int helper, std::int64_t first, std::int64_t count) override
    {
        dealt_.push_back({helper, first, count});
        waiting_.push_back(dealt_.back());
    }

    // Answers about half of the waiting shares, in a random order; whether any was answered.
    bool AnswerSome()
    {
        std::shuffle(waiting_.begin(), waiting_.end(), random_);
        std::vector<Share> answering;
        std::erase_if(waiting_, [&](const Share& share) {
            const bool now = silent_.count(share.helper) == 0 && random_() % 2 == 0;
            if (now)
                answering.push_back(share);
            return now;
        });
        for (const Share& share : answering) {
            std::vector<std::uint64_t> words(static_cast<std::size_t>(share.count) * plan_.Words());
            for (std::int64_t i = 0; i < share.count; ++i)
                plan_.Judge(share.first + i, words.data() + static_cast<std::size_t>(i) * plan_.Words());
            crew_.Judged(share.helper, share.first, share.count, words.data());
        }
        return !answering.empty();
    }

    const sim::ChunkPlan plan_; // the helpers' own, made of the same inputs as the crew's
    std::mt19937_64 random_;
    Clock::time_point now_{};
    sim::MessageCrew crew_;
    std::vector<Share> dealt_;
    std::vector<Share> waiting_;
    std::set<int> silent_;
    Clock::duration waited_{};
    std::size_t lostAt_ = 0;
};

} // namespace reference
