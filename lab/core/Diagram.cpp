// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Diagram.h"

#include "sim/base/Jump.h"
#include "sim/channel/Framing.h"
#include "sim/channel/Rule.h"
#include "sim/base/Text.h"
#include "sim/method/Trace.h"

#include <algorithm>

namespace lab {
namespace {

// The first kept transmission whose answer (or, dropped, its arrival) is not before `time`.
std::size_t FirstEndingFrom(const History& history, const Geometry& geometry, std::int64_t time) noexcept
{
    // Binary search for the first index whose answer time is at least `time`. It relies on answer
    // times rising with the index, which follows when sent times do, since every answer time is
    // the start plus the same L and R.
    std::size_t lo = 0;
    std::size_t hi = history.Size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (geometry.AnswerAt(history[mid]) < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Gives the generator state just before transmission `number`. A fresh generator from the run's
// seed is jumped over DrawCount(k) draws for each earlier transmission, so `number` counts the
// transmissions before it, and 0 gives the seeded state itself.
sim::RandomState StateBefore(const Setup& setup, std::int64_t number)
{
    sim::Generator generator;
    generator.Seed(setup.run.seed);
    // Both factors are widened to 64 unsigned bits before multiplying, so a long run's draw count
    // is not formed as a 32-bit product.
    const auto draws = static_cast<std::uint64_t>(sim::DrawCount(setup.run.k)) * static_cast<std::uint64_t>(number);
    const sim::Leap step = sim::CorruptionRule::For(setup.run.mode, setup.run.p).Step();
    // The rule's one-draw step, raised to the whole count, is applied to the packed seeded state
    // at once instead of drawing one by one.
    return sim::Unpack(sim::Power(step, draws)(sim::Pack(generator.State())));
}

} // namespace

std::int64_t LatestTop(const History& history, const Geometry& geometry, std::int64_t span) noexcept
{
    if (history.Size() == 0)
        return 0;
    // Example: a newest answer at 1000 with span 300 gives top 700, and a span wider than 1000
    // clamps the top to 0.
    return std::max<std::int64_t>(0, geometry.AnswerAt(history.Newest()) - span);
}

std::int64_t EarliestTop(const History& history, const Geometry& geometry) noexcept
{
    return history.Size() == 0 ? 0 : geometry.SentAt(history[0]);
}

Frame FrameOf(const History& history, const Geometry& geometry, std::int64_t top, std::int64_t span)
{
    Frame frame;
    frame.top = top;
    frame.span = std::max<std::int64_t>(span, 1);
    const std::int64_t bottom = top + frame.span;
    // Transmissions whose answer comes before the top lie wholly above the frame. From the first
    // that does not, the scan goes on while each leaves no later than the bottom.
    std::size_t from = FirstEndingFrom(history, geometry, top);
    std::size_t to = from;
    while (to < history.Size() && geometry.SentAt(history[to]) <= bottom)
        ++to;
    // Example: from 10 and to 1000 keep bands 600 to 999.
    from = std::max(from, to - std::min(to - from, kFrameBands)); // the newest when there are too many
    const std::int64_t length = geometry.timing.length;
    for (std::size_t i = from; i < to; ++i) {
        const Mark& mark = history[i];
        const sim::Transmission& sent = mark.transmission;
        frame.bands.push_back({geometry.SentAt(mark), geometry.ArrivedAt(mark), geometry.NameOf(sent.block), mark});
        if (sent.answer != sim::Answer::None)
            frame.answers.push_back({geometry.ArrivedAt(mark), geometry.AnswerAt(mark),
                                     sent.answer == sim::Answer::Receipt, sent.named, sent.answerLost});
        if (mark.timersBefore > 0)
            frame.timers.push_back({geometry.SentAt(mark), mark.timersBefore});
        // The next kept transmission may lie past the frame's last band, so a wait or idle stretch
        // runs on to it.
        const Mark* next = i + 1 < history.Size() ? &history[i + 1] : nullptr;
        if (geometry.method == sim::Method::Wait) {
            // Until the next block leaves: its answer came, or its timer ran out.
            const std::int64_t until = next ? geometry.SentAt(*next) : geometry.HeardAt(mark);
            if (until > geometry.ArrivedAt(mark))
                frame.waits.push_back({geometry.ArrivedAt(mark), until});
        } else if (next && geometry.SentAt(*next) > geometry.SentAt(mark) + length) {
            // Example: with L 10, a block sent at 0 and the next sent at 25 give idle from 10 to
            // 25.
            frame.idle.push_back({geometry.SentAt(mark) + length, geometry.SentAt(*next)});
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
    block.digit = u'#'; // the name's place
    block.corrupted = !mark.transmission.intact;
    block.draws = mark.draws ? *mark.draws : StateBefore(setup, mark.number);
    std::u16string received = sim::RenderBlock(block, shown).receiver[0];
    constexpr std::size_t kNamePlace = 3; // after the header's three characters
    // The name may take more characters than the one-character placeholder: name 12 replaces '#'
    // with two characters. So the text is cut back to `shown` afterwards.
    if (received.size() > kNamePlace && received[kNamePlace] == u'#') {
        const std::int64_t name = Geometry::Of(setup).NameOf(mark.transmission.block);
        received.replace(kNamePlace, 1, sim::FromUtf8(std::to_string(name)));
        received.resize(std::min(received.size(), shown));
    }
    return received;
}

} // namespace lab
