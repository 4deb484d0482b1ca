// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Session.h"

#include "sim/channel/Framing.h"

#include <variant>

namespace lab {

Session::Session(const Setup& setup)
    : setup_(setup),
      method_(sim::MakeMethod(setup.run.method, setup.run.blocks, setup.Timing())),
      rule_(sim::CorruptionRule::For(setup.run.mode, setup.run.p)),
      draws_(sim::DrawCount(setup.run.k))
{
    generator_.Seed(setup.run.seed);
}

bool Session::Done() const noexcept
{
    return std::visit([](const auto& method) { return method.Done(); }, method_) ||
        Counts().sent >= setup_.run.SentLimit();
}

sim::MethodCounts Session::Counts() const
{
    return std::visit([](const auto& method) { return method.Counts(); }, method_);
}

const Mark& Session::Step()
{
    Mark mark;
    mark.number = Counts().sent;
    mark.draws = generator_.State();
    mark.transmission = std::visit(
        [this](auto& method) {
            return setup_.run.mode == sim::Mode::Demonstration
                ? sim::DrawAndTransmit<sim::Mode::Demonstration>(method, rule_, draws_, generator_)
                : sim::DrawAndTransmit<sim::Mode::Experiment>(method, rule_, draws_, generator_);
        },
        method_);
    history_.Add(mark);
    tally_.Add(mark.transmission, Counts());
    return history_.Newest();
}

} // namespace lab
