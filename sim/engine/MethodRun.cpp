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

// A generator's state once seeded as if the clock read `seed`.
RandomState Seeded(std::int64_t seed)
{
    Generator generator;
    generator.Seed(seed);
    return generator.State();
}

// The answers' verdicts judged as the blocks' are, by a crew of their own from the answers'
// generator: every answer is a block of six characters at pa.
class AnswerJudging {
public:
    AnswerJudging(const MethodRunParameters& parameters, Judging judging)
        : crew_(ChunkPlan({parameters.mode, 0, *parameters.mechanics.answerP, Pack(Seeded(AnswersSeed(parameters.seed)))},
                          judging.path),
                CrewThreads(judging.threads), true)
    {
    }

    Verdicts Next()
    {
        // The answers follow the transmissions, one at most each: a few chunks ahead is enough.
        constexpr std::int64_t kAhead = 8;
        return {crew_.Next(kAhead), crew_.Plan().BlocksPerChunk()};
    }

private:
    Crew crew_;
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

} // namespace

// The verdicts come from the source a chunk at a time, and the method folds them, or, for a
// log, takes them one by one; the generator then jumps over exactly the transmissions the
// method took.
class MethodRun::State {
public:
    State(const MethodRunParameters& parameters, ChunkSource& verdicts, Judging answers)
        : parameters_(parameters),
          verdicts_(verdicts),
          answers_(AnswersOf(answers)),
          faults_(parameters_.mechanics.corrupt),
          generator_(verdicts.Plan().Start()),
          method_(MakeMethod(parameters_.method, parameters_.blocks, parameters_.Timing(), parameters_.mechanics,
                             answers_))
    {
    }

    std::optional<MethodOutcome> Advance(const RunWatch& watch)
    {
        return std::visit([&](auto& method) { return Advance(method, watch); }, method_);
    }

private:
    AnswerLine AnswersOf(Judging judging)
    {
        const Mechanics& mechanics = parameters_.mechanics;
        if (mechanics.answerP) {
            answerJudging_ = std::make_unique<AnswerJudging>(parameters_, judging);
            return AnswerLine([judging = answerJudging_.get()] { return judging->Next(); }, mechanics.lose);
        }
        if (!mechanics.lose.empty())
            return AnswerLine({}, mechanics.lose);
        return {};
    }

    template <class MethodState>
    std::optional<MethodOutcome> Advance(MethodState& method, const RunWatch& watch)
    {
        const std::int64_t perChunk = verdicts_.Plan().BlocksPerChunk();
        while (!method.Done() && !method.Stuck() && !stopped_) {
            if (watch.stop && watch.stop->load(std::memory_order_relaxed)) {
                stopped_ = true;
                break;
            }
            const MethodCounts counts = method.Counts();
            // Looked at chunk by chunk, as the run spends its time.
            const std::int64_t sentLeft = parameters_.SentLimit(counts) - counts.sent;
            if (sentLeft <= 0)
                break;
            const std::uint64_t* bits = verdicts_.Next(
                ChunksLeft(counts.delivered, counts.sent, parameters_.blocks - counts.delivered, sentLeft, perChunk));
            if (bits == nullptr)
                return std::nullopt;
            const Verdicts verdicts = faults_.Apply({bits, perChunk}, counts.sent);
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
            generator_ = Power(verdicts_.Plan().Judge().BlockJump(), static_cast<std::uint64_t>(taken))(generator_);
            if (watch.progress)
                watch.progress(method.Counts());
        }
        MethodOutcome outcome{method.Counts(), RunEnd::Completed, Unpack(generator_)};
        if (stopped_)
            outcome.end = RunEnd::Stopped;
        else if (method.Done())
            outcome.end = RunEnd::Completed; // a run of no blocks may be stuck from the start too
        else if (method.Stuck())
            outcome.end = RunEnd::Stuck;
        else
            outcome.end = outcome.counts.sent >= parameters_.maxSent ? RunEnd::StepLimit : RunEnd::TimeLimit;
        return outcome;
    }

    const MethodRunParameters parameters_;
    ChunkSource& verdicts_;
    std::unique_ptr<AnswerJudging> answerJudging_; // before the answers' line, which calls it
    AnswerLine answers_;                           // before the method, which takes its answers from it
    ForcedFaults faults_;
    std::uint64_t generator_; // where the next chunk begins, then after the transmissions taken
    bool stopped_ = false;
    AnyMethod method_;
};

MethodRun::MethodRun(const MethodRunParameters& parameters, ChunkSource& verdicts, Judging answers)
    : state_(std::make_unique<State>(parameters, verdicts, answers))
{
}

MethodRun::~MethodRun() = default;

std::optional<MethodOutcome> MethodRun::Advance(const RunWatch& watch)
{
    return state_->Advance(watch);
}

ChunkPlan BlocksPlan(const MethodRunParameters& parameters, JudgePath path)
{
    return ChunkPlan({parameters.mode, parameters.k, parameters.p, Pack(Seeded(parameters.seed))}, path);
}

MethodOutcome RunMethod(const MethodRunParameters& parameters, const RunWatch& watch, Judging judging)
{
    Crew crew(BlocksPlan(parameters, judging.path), CrewThreads(judging.threads), true);
    return *MethodRun(parameters, crew, judging).Advance(watch);
}

} // namespace sim
