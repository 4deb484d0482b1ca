// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Session.h"

#include "sim/channel/Framing.h"

#include <algorithm>
#include <variant>

namespace lab {
namespace {

sim::AnswerLine AnswersOf(const sim::MethodRunParameters& run)
{
    const sim::Mechanics& mechanics = run.mechanics;
    if (!mechanics.answerP)
        return sim::AnswerLine({}, mechanics.lose);
    return sim::AnswerLine(sim::AnswerLine::Drawn(run.mode, *mechanics.answerP, run.seed), mechanics.lose);
}

} // namespace

Session::Session(const Setup& setup)
    : setup_(setup),
      answers_(AnswersOf(setup.run)),
      // The stations of the mechanics even where every setting is at its default, which they then
      // follow exactly as the plain methods do: so that faults can be chosen as the run goes.
      method_(sim::MakeProtocol(setup.run.method, setup.run.blocks, setup.Timing(), setup.run.mechanics, answers_)),
      rule_(sim::CorruptionRule::For(setup.run.mode, setup.run.p)),
      draws_(sim::DrawCount(setup.run.k)),
      marker_(setup.run.method)
{
    generator_.Seed(setup.run.seed);
}

bool Session::Stuck() const noexcept
{
    return std::visit([](const auto& method) { return method.Stuck(); }, method_);
}

bool Session::Completed() const noexcept
{
    return std::visit([](const auto& method) { return method.Done(); }, method_);
}

bool Session::Done() const noexcept
{
    if (Completed() || Stuck())
        return true;
    const sim::MethodCounts counts = Counts();
    return counts.sent >= setup_.run.SentLimit(counts);
}

std::int64_t Session::NextStart() const noexcept
{
    return std::visit(
        [](const auto& method) -> std::int64_t {
            if constexpr (requires { method.NextStart(); })
                return method.NextStart();
            else
                return 0;
        },
        method_);
}

sim::MethodCounts Session::Counts() const
{
    return std::visit([](const auto& method) { return method.Counts(); }, method_);
}

namespace {

// Adds `number` to a list of chosen faults, which stays in order with each once: the run may
// have brought some from its start that lie further on.
void Choose(std::vector<std::int64_t>& faults, std::int64_t number)
{
    const auto at = std::lower_bound(faults.begin(), faults.end(), number);
    if (at == faults.end() || *at != number)
        faults.insert(at, number);
}

} // namespace

void Session::CorruptNext()
{
    Choose(setup_.run.mechanics.corrupt, Counts().sent);
}

void Session::LoseNext()
{
    Choose(setup_.run.mechanics.lose, answers_.Sent());
    answers_.Lose(answers_.Sent());
}

const Mark& Session::Step()
{
    const std::int64_t number = Counts().sent;
    const sim::RandomState before = generator_.State();
    const bool drawnIntact = !rule_.CorruptsAny(generator_, draws_);
    // A forced verdict replaces the drawn one, and the draws are made all the same.
    const std::vector<std::int64_t>& corrupt = setup_.run.mechanics.corrupt;
    while (forced_ < corrupt.size() && corrupt[forced_] < number)
        ++forced_;
    const bool forced = forced_ < corrupt.size() && corrupt[forced_] == number;
    const sim::Transmission transmission =
        std::visit([&](auto& method) { return method.Transmit(drawnIntact && !forced); }, method_);
    history_.Add(marker_.Next(transmission, Counts(), before));
    tally_.Add(transmission, Counts());
    return history_.Newest();
}

} // namespace lab
