// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/engine/MethodRun.h"

#include "sim/base/Jump.h"
#include "sim/engine/ChunkPlan.h"
#include "sim/engine/Crew.h"
#include "sim/method/Answers.h"
#include "sim/method/Methods.h"

#include <memory>
#include <variant>
#include <vector>

namespace sim {
namespace {

// The answers' verdicts judged as the blocks' are, by a crew of their own from the answers'
// generator: every answer is a block of six characters at pa.
class AnswerJudging {
public:
    AnswerJudging(const MethodRunParameters& parameters, Judging judging)
        : judge_(parameters.mode, 0, *parameters.mechanics.answerP, judging.path),
          perChunk_(BlocksPerChunk(judge_)),
          crew_(judge_, CrewThreads(judging.threads), perChunk_, Pack(Seeded(AnswersSeed(parameters.seed))), true)
    {
    }

    Verdicts Next()
    {
        // The answers follow the transmissions, one at most each: a few chunks ahead is enough.
        constexpr std::int64_t kAhead = 8;
        crew_.Take(chunk_++, kAhead);
        return {crew_.DeliveredBits(), perChunk_};
    }

private:
    static RandomState Seeded(std::int64_t seed)
    {
        Generator generator;
        generator.Seed(seed);
        return generator.State();
    }

    BlockJudge judge_;
    std::int64_t perChunk_;
    Crew crew_;
    std::int64_t chunk_ = 0;
};

// The chosen transmissions' verdicts forced corrupted, the drawn ones kept for the rest.
class ForcedFaults {
public:
    explicit ForcedFaults(const std::vector<std::int64_t>& corrupt) : corrupt_(corrupt) {}

    // The verdicts of transmissions `first` on, as the chosen faults leave them.
    Verdicts Apply(Verdicts drawn, std::int64_t first)
    {
        while (next_ < corrupt_.size() && corrupt_[next_] < first)
            ++next_;
        if (next_ == corrupt_.size() || corrupt_[next_] >= first + drawn.count)
            return drawn;
        forced_.assign(drawn.words, drawn.words + (drawn.count + 63) / 64);
        for (std::size_t i = next_; i < corrupt_.size() && corrupt_[i] < first + drawn.count; ++i) {
            const std::int64_t bit = corrupt_[i] - first;
            forced_[static_cast<std::size_t>(bit >> 6)] &= ~(std::uint64_t{1} << (bit & 63));
        }
        return {forced_.data(), drawn.count};
    }

private:
    const std::vector<std::int64_t>& corrupt_;
    std::size_t next_ = 0;
    std::vector<std::uint64_t> forced_;
};

// The verdicts come from the engine's crew, a chunk at a time, and the method folds them, or,
// for a log, takes them one by one; the generator then jumps over exactly the transmissions
// the method took.
template <class MethodState>
MethodOutcome JudgeChunks(const MethodRunParameters& parameters, MethodState& method, const RunWatch& watch,
                          Judging judging)
{
    const BlockJudge judge(parameters.mode, parameters.k, parameters.p, judging.path);
    const std::int64_t perChunk = BlocksPerChunk(judge);
    Generator seeded;
    seeded.Seed(parameters.seed);
    std::uint64_t state = Pack(seeded.State());
    Crew crew(judge, CrewThreads(judging.threads), perChunk, state, true);
    ForcedFaults faults(parameters.mechanics.corrupt);
    std::int64_t sentLeft = parameters.SentLimit();
    bool stopped = false;
    for (std::int64_t chunk = 0; !method.Done() && !method.Stuck() && sentLeft > 0; ++chunk) {
        if (watch.stop && watch.stop->load(std::memory_order_relaxed)) {
            stopped = true;
            break;
        }
        const MethodCounts counts = method.Counts();
        crew.Take(chunk,
                  ChunksLeft(counts.delivered, counts.sent, parameters.blocks - counts.delivered, sentLeft, perChunk));
        const Verdicts verdicts = faults.Apply({crew.DeliveredBits(), perChunk}, counts.sent);
        std::int64_t taken = 0;
        if (watch.log) {
            for (const std::int64_t end = std::min(perChunk, sentLeft);
                 taken < end && !method.Done() && !method.Stuck(); ++taken) {
                const Transmission transmission = method.Transmit(verdicts.Intact(taken));
                watch.log(transmission, method.Counts());
            }
        } else {
            taken = method.Fold(verdicts, sentLeft);
        }
        state = Power(judge.BlockJump(), static_cast<std::uint64_t>(taken))(state);
        sentLeft -= taken;
        if (watch.progress)
            watch.progress(method.Counts());
    }
    MethodOutcome outcome{method.Counts(), RunEnd::Completed, Unpack(state)};
    if (stopped)
        outcome.end = RunEnd::Stopped;
    else if (method.Stuck())
        outcome.end = RunEnd::Stuck;
    else if (!method.Done())
        outcome.end = parameters.SentLimit() == parameters.maxSent ? RunEnd::StepLimit : RunEnd::TimeLimit;
    return outcome;
}

} // namespace

MethodOutcome RunMethod(const MethodRunParameters& parameters, const RunWatch& watch, Judging judging)
{
    const Mechanics& mechanics = parameters.mechanics;
    std::unique_ptr<AnswerJudging> answerJudging;
    AnswerLine answers;
    if (mechanics.answerP) {
        answerJudging = std::make_unique<AnswerJudging>(parameters, judging);
        answers = AnswerLine([&answerJudging] { return answerJudging->Next(); }, mechanics.lose);
    } else if (!mechanics.lose.empty()) {
        answers = AnswerLine({}, mechanics.lose);
    }
    AnyMethod method = MakeMethod(parameters.method, parameters.blocks, parameters.Timing(), mechanics, answers);
    return std::visit(
        [&](auto& m) {
            if (m.Done() || m.Stuck()) { // nothing to send: no crew to start
                Generator seeded;
                seeded.Seed(parameters.seed);
                return MethodOutcome{m.Counts(), m.Done() ? RunEnd::Completed : RunEnd::Stuck, seeded.State()};
            }
            return JudgeChunks(parameters, m, watch, judging);
        },
        method);
}

} // namespace sim
