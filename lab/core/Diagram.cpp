// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Diagram.h"

#include "sim/base/Jump.h"
#include "sim/channel/Framing.h"
#include "sim/channel/Rule.h"
#include "sim/method/Trace.h"

#include <algorithm>

namespace lab {
namespace {

// The first kept transmission whose answer (or, dropped, its arrival) is not before `time`.
std::size_t FirstEndingFrom(const History& history, const Geometry& geometry, std::int64_t time) noexcept
{
    std::size_t lo = 0;
    std::size_t hi = history.Size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (geometry.AnswerAt(history[mid].transmission.slot) < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

sim::RandomState StateBefore(const Setup& setup, std::int64_t number)
{
    sim::Generator generator;
    generator.Seed(setup.run.seed);
    const auto draws = static_cast<std::uint64_t>(sim::DrawCount(setup.run.k)) * static_cast<std::uint64_t>(number);
    const sim::Leap step = sim::CorruptionRule::For(setup.run.mode, setup.run.p).Step();
    return sim::Unpack(sim::Power(step, draws)(sim::Pack(generator.State())));
}

} // namespace

std::int64_t LatestTop(const History& history, const Geometry& geometry, std::int64_t span) noexcept
{
    if (history.Size() == 0)
        return 0;
    return std::max<std::int64_t>(0, geometry.AnswerAt(history.Newest().transmission.slot) - span);
}

std::int64_t EarliestTop(const History& history, const Geometry& geometry) noexcept
{
    return history.Size() == 0 ? 0 : geometry.SentAt(history[0].transmission.slot);
}

Frame FrameOf(const History& history, const Geometry& geometry, std::int64_t top, std::int64_t span)
{
    Frame frame;
    frame.top = top;
    frame.span = std::max<std::int64_t>(span, 1);
    const std::int64_t bottom = top + frame.span;
    std::size_t from = FirstEndingFrom(history, geometry, top);
    std::size_t to = from;
    while (to < history.Size() && geometry.SentAt(history[to].transmission.slot) <= bottom)
        ++to;
    from = std::max(from, to - std::min(to - from, kFrameBands)); // the newest when there are too many
    for (std::size_t i = from; i < to; ++i) {
        const Mark& mark = history[i];
        const std::int64_t slot = mark.transmission.slot;
        frame.bands.push_back({geometry.SentAt(slot), geometry.ArrivedAt(slot), mark});
        if (mark.transmission.fate != sim::Fate::Discarded)
            frame.answers.push_back(
                {geometry.ArrivedAt(slot), geometry.AnswerAt(slot), mark.transmission.intact, mark.transmission.block});
        if (geometry.method == sim::Method::Wait && geometry.timing.delay > 0)
            frame.waits.push_back({geometry.ArrivedAt(slot), geometry.AnswerAt(slot)});
        if (i > from && geometry.method != sim::Method::Wait) {
            const std::int64_t previous = history[i - 1].transmission.slot;
            if (slot > previous + 1)
                frame.idle.push_back({geometry.SentAt(previous + 1), geometry.SentAt(slot)});
        }
    }
    return frame;
}

std::u16string Received(const Setup& setup, const Mark& mark, std::size_t shown)
{
    sim::BlockTrace block;
    block.mode = setup.run.mode;
    block.k = setup.run.k;
    block.p = setup.run.p;
    block.digit = static_cast<char16_t>(u'1' + (mark.transmission.block - 1) % 3);
    block.corrupted = !mark.transmission.intact;
    block.draws = mark.draws ? *mark.draws : StateBefore(setup, mark.number);
    return sim::RenderBlock(block, shown).receiver[0];
}

} // namespace lab
