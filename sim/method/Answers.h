// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answers' line as a method meets it: whether the next answer B sends reaches A. On an ideal
// line every answer does, and draws nothing. With an error parameter of their own each answer
// takes the next verdict of the answers' stream (6 draws of the mode's rule at pa, from the
// answers' generator), which comes a chunk at a time from wherever it is judged; an answer
// chosen lost is lost whatever its draws, which are made all the same.

#include "sim/base/Random.h"
#include "sim/channel/Rule.h"
#include "sim/method/Method.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

// The characters of an answer on the return line.
inline constexpr std::int64_t kAnswerLength = 6;

// The clock reading the answers' generator is seeded with, from the run's: the high 32 bits of
// SplitMix64 of the run's seed taken as 32 unsigned bits, so that the answers' draws are a
// stream apart from the blocks'.
constexpr std::int64_t AnswersSeed(std::int64_t seed) noexcept
{
    return static_cast<std::int64_t>(SplitMix64(static_cast<std::uint32_t>(seed)) >> 32);
}

class AnswerLine {
public:
    // The next chunk of the answers' verdicts, in the order B sends the answers.
    using NextChunk = std::function<Verdicts()>;

    AnswerLine() = default; // ideal: every answer arrives
    AnswerLine(NextChunk next, std::vector<std::int64_t> lose) : next_(std::move(next)), lose_(std::move(lose)) {}

    // Takes the next answer B sends: true when A gets it.
    bool Arrives()
    {
        const std::int64_t answer = sent_++;
        bool arrives = true;
        if (next_) {
            if (at_ == chunk_.count) {
                chunk_ = next_();
                at_ = 0;
            }
            arrives = chunk_.Intact(at_++);
        }
        if (chosen_ < lose_.size() && lose_[chosen_] == answer) {
            ++chosen_;
            arrives = false;
        }
        return arrives;
    }

    // The answers B has sent so far: the next one's number.
    std::int64_t Sent() const noexcept { return sent_; }
    // Chooses answer `answer`, which B has not sent yet, to be lost; the list stays in order.
    void Lose(std::int64_t answer)
    {
        const auto at = std::lower_bound(lose_.begin(), lose_.end(), answer);
        if (at == lose_.end() || *at != answer)
            lose_.insert(at, answer);
    }

    // The answers' verdicts drawn one answer after another from their own generator, 64 at a
    // time, for a run that goes a transmission at a time.
    static NextChunk Drawn(Mode mode, std::int32_t answerP, std::int64_t seed)
    {
        struct Draws {
            Generator generator;
            CorruptionRule rule;
            std::array<std::uint64_t, 1> bits{};
        };
        auto draws = std::make_shared<Draws>(Draws{Generator(), CorruptionRule::For(mode, answerP), {}});
        draws->generator.Seed(AnswersSeed(seed));
        return [draws] {
            draws->bits[0] = 0;
            for (int i = 0; i < 64; ++i)
                draws->bits[0] |= std::uint64_t{!draws->rule.CorruptsAny(draws->generator, kAnswerLength)} << i;
            return Verdicts{draws->bits.data(), 64};
        };
    }

private:
    NextChunk next_;
    Verdicts chunk_;
    std::int64_t at_ = 0;
    std::int64_t sent_ = 0;
    std::vector<std::int64_t> lose_; // in increasing order
    std::size_t chosen_ = 0;         // the next of them still to come
};

} // namespace sim
