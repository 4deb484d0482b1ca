// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three decision-feedback methods as plain loops: the two stations, the answers on their way
// back, a generator drawing every character of every transmission, and the protocol's mechanics
// (a window, numbers modulo M, a return line that loses answers, timers, chosen faults) as each
// station's own rules read them. Wait runs transmission by transmission, the slotted methods
// slot by slot. The reference that the methods' state machines and the engine must match
// transmission for transmission; written for reading, not for speed.

#include "sim/base/Random.h"
#include "sim/method/Exchange.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace reference {

struct SlotRun {
    sim::MethodCounts counts;
    std::vector<sim::Transmission> log;
    sim::RandomState generator; // the blocks' generator after the run's draws
    bool stuck = false;         // no answer on its way and no timer running could move A again

    friend bool operator==(const SlotRun&, const SlotRun&) = default;
};

struct SlotCase {
    sim::Method method = sim::Method::Wait;
    sim::Mode mode = sim::Mode::Experiment;
    std::int64_t blocks = 0;
    std::int32_t k = 0;
    std::int32_t p = 0;
    std::int64_t delay = 0;
    std::int64_t seed = 0;
    std::int64_t maxSent = std::numeric_limits<std::int64_t>::max();
    sim::Mechanics mechanics{};
};

inline constexpr std::int64_t kAnswerLength = 6; // characters of an answer on the return line

// The answers' generator is seeded from the high half of SplitMix64 of the run's seed, taken as
// 32 unsigned bits, as the blocks' generator is seeded from the seed itself.
inline std::int64_t AnswerSeed(std::int64_t seed)
{
    const std::uint32_t clock = static_cast<std::uint32_t>(static_cast<std::uint64_t>(seed));
    return static_cast<std::int64_t>(sim::SplitMix64(clock) >> 32);
}

namespace plain {

// The forward line: every transmission draws its L characters, whatever a chosen fault makes of
// its verdict, so the verdicts of all other transmissions stay what the seed gives.
class ForwardLine {
public:
    explicit ForwardLine(const SlotCase& c)
        : rule_(sim::CorruptionRule::For(c.mode, c.p)),
          length_(sim::DrawCount(c.k)),
          forced_(c.mechanics.corrupt.begin(), c.mechanics.corrupt.end())
    {
        generator_.Seed(c.seed);
    }

    bool Intact(std::int64_t transmission)
    {
        bool corrupted = false;
        for (std::int64_t j = 0; j < length_; ++j)
            corrupted |= rule_.Corrupts(generator_);
        return !corrupted && !forced_.contains(transmission);
    }

    sim::RandomState State() const { return generator_.State(); }

private:
    sim::CorruptionRule rule_;
    std::int64_t length_;
    std::set<std::int64_t> forced_;
    sim::Generator generator_;
};

// The return line, with its own generator: an answer draws its 6 characters only when answers
// can be corrupted at all, and a chosen loss makes the draws all the same.
class ReturnLine {
public:
    explicit ReturnLine(const SlotCase& c) : forced_(c.mechanics.lose.begin(), c.mechanics.lose.end())
    {
        if (c.mechanics.answerP)
            rule_ = sim::CorruptionRule::For(c.mode, *c.mechanics.answerP);
        generator_.Seed(AnswerSeed(c.seed));
    }

    // Whether B's next answer is lost on its way to A.
    bool Loses()
    {
        const std::int64_t answer = sent_++;
        bool corrupted = false;
        if (rule_)
            for (std::int64_t j = 0; j < kAnswerLength; ++j)
                corrupted |= rule_->Corrupts(generator_);
        return corrupted || forced_.contains(answer);
    }

private:
    std::optional<sim::CorruptionRule> rule_;
    std::set<std::int64_t> forced_;
    sim::Generator generator_;
    std::int64_t sent_ = 0;
};

// What the stations see of a block (from 0): its residue modulo M, or with unlimited numbers the
// block itself, written from 1 as the logs count.
struct Numbering {
    std::optional<std::int64_t> modulo;

    std::int64_t Name(std::int64_t block) const { return modulo ? block % *modulo : block + 1; }

    // The smallest block from `first` to `last` that the name stands for and `taken` does not
    // exclude.
    template <class Taken>
    std::optional<std::int64_t> Smallest(std::int64_t name, std::int64_t first, std::int64_t last, Taken taken) const
    {
        if (!modulo) {
            const std::int64_t block = name - 1;
            if (block < first || block > last || taken(block))
                return std::nullopt;
            return block;
        }
        const std::int64_t m = *modulo;
        for (std::int64_t block = first + ((name - first) % m + m) % m; block <= last; block += m)
            if (!taken(block))
                return block;
        return std::nullopt;
    }
};

inline bool NoneTaken(std::int64_t)
{
    return false;
}

// The log and the counts as transmissions are added.
class Record {
public:
    void Add(const sim::Transmission& t)
    {
        run_.log.push_back(t);
        sim::MethodCounts& counts = run_.counts;
        ++counts.sent;
        counts.delivered += t.fate == sim::Fate::Delivered || t.fate == sim::Fate::Misdelivered;
        counts.misdelivered += t.fate == sim::Fate::Misdelivered;
        counts.rerequests += t.answer == sim::Answer::ReRequest;
        counts.discarded += t.fate == sim::Fate::Discarded;
        counts.lost += t.answerLost;
    }
    void TimerRanOut() { ++run_.counts.timeouts; }
    std::int64_t Sent() const { return run_.counts.sent; }

    SlotRun Finish(std::int64_t time, bool stuck, const ForwardLine& line)
    {
        run_.counts.time = time;
        run_.stuck = stuck;
        run_.generator = line.State();
        return std::move(run_);
    }

private:
    SlotRun run_;
};

// B's rule, in wait and go-back, for what an accepted block is: rightly the block after the last
// one accepted rightly, otherwise a misdelivery.
class InOrderDelivery {
public:
    sim::Fate Accept(std::int64_t block)
    {
        if (block != rightly_)
            return sim::Fate::Misdelivered;
        ++rightly_;
        return sim::Fate::Delivered;
    }

private:
    std::int64_t rightly_ = 0;
};

inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return a == 0 ? 0 : (a + b - 1) / b;
}

// The transmission-by-transmission loop of stop-and-wait: A holds one block; after each
// transmission either its answer comes back R after its end or its timer runs out T after it.
inline SlotRun Wait(const SlotCase& c)
{
    const Numbering numbering{c.mechanics.modulo};
    const bool unnumbered = c.mechanics.modulo == 1;
    const std::optional<std::int64_t> timer = c.mechanics.timer;
    const std::int64_t length = sim::DrawCount(c.k);
    ForwardLine line(c);
    ReturnLine answers(c);
    Record record;

    std::int64_t block = 0; // A's
    sim::Cause cause = sim::Cause::New;
    std::int64_t start = 0;
    std::int64_t lastStart = -1;
    std::int64_t expected = 0; // B's e
    InOrderDelivery delivery;
    bool stuck = false;

    while (block < c.blocks && record.Sent() < c.maxSent) {
        sim::Transmission t;
        t.slot = record.Sent();
        t.block = block + 1;
        t.intact = line.Intact(t.slot);
        t.cause = cause;
        t.start = lastStart = start;

        if (t.intact && numbering.Name(block) == numbering.Name(expected)) {
            t.fate = delivery.Accept(block);
            ++expected;
        } else {
            t.fate = t.intact ? sim::Fate::Discarded : sim::Fate::ReRequested;
        }
        t.answer = t.intact ? sim::Answer::Receipt : sim::Answer::ReRequest;
        t.named = numbering.Name(expected);
        t.answerLost = answers.Loses();
        record.Add(t);

        // At T = R the answer is taken first. A timer shorter than the round trip, which the
        // runner refuses for wait, would run out first: it wins here too.
        if (!t.answerLost && (!timer || *timer >= c.delay)) {
            const bool delivered = unnumbered ? t.answer == sim::Answer::Receipt : t.named == numbering.Name(block + 1);
            start += length + c.delay;
            cause = delivered ? sim::Cause::New : sim::Cause::Again;
            block += delivered;
        } else if (timer) {
            record.TimerRanOut();
            start += length + *timer;
            cause = sim::Cause::Timer;
        } else {
            stuck = true;
            break;
        }
    }
    // The answer to the last transmission tells A that all are delivered; a run cut short ends
    // as if it had come.
    const std::int64_t time = lastStart < 0 ? 0 : lastStart + length + c.delay;
    return record.Finish(time, stuck, line);
}

// An answer on the return line, taken by A at the start of the slot it arrives in.
struct Arrival {
    std::int64_t slot; // of the transmission it answers
    sim::Answer answer;
    std::int64_t named;
};

// The line's slots and where B's answers and A's timers fall in them.
struct SlotClock {
    std::int64_t length;                  // L
    std::int64_t delay;                   // R
    std::int64_t lag;                     // h: the answer to slot t is taken at the start of slot t + 1 + h
    std::optional<std::int64_t> patience; // g: the timer of slot t runs out at the start of t + 1 + g

    static SlotClock For(const SlotCase& c)
    {
        const std::int64_t length = sim::DrawCount(c.k);
        SlotClock clock{length, c.delay, CeilDiv(c.delay, length), std::nullopt};
        if (c.mechanics.timer)
            clock.patience = CeilDiv(*c.mechanics.timer, length);
        return clock;
    }

    std::int64_t AnswerArrives(std::int64_t slot) const { return (slot + 1) * length + delay; }
};

// The blocks whose timers run out at the start of `slot`, in the order of their transmissions.
inline std::vector<std::int64_t> TimersDue(const std::map<std::int64_t, std::int64_t>& timers, std::int64_t slot)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> due; // (runs out, block)
    for (const auto& [block, runsOut] : timers)
        if (runsOut == slot)
            due.emplace_back(runsOut, block);
    std::sort(due.begin(), due.end());
    std::vector<std::int64_t> blocks;
    for (const auto& entry : due)
        blocks.push_back(entry.second);
    return blocks;
}

// The next slot in which something reaches A, when it sends nothing until then.
inline std::optional<std::int64_t> NextEvent(const std::map<std::int64_t, Arrival>& arriving,
                                             const std::map<std::int64_t, std::int64_t>& timers)
{
    std::optional<std::int64_t> next;
    if (!arriving.empty())
        next = arriving.begin()->first;
    for (const auto& entry : timers)
        next = std::min(next.value_or(entry.second), entry.second);
    return next;
}

template <class Predicate>
void StopTimers(std::map<std::int64_t, std::int64_t>& timers, Predicate stops)
{
    std::erase_if(timers, [&](const auto& entry) { return stops(entry.first); });
}

// Go-back, slot by slot. A keeps base, next and high; B the block it expects and whether it drops.
inline SlotRun GoBack(const SlotCase& c)
{
    const Numbering numbering{c.mechanics.modulo};
    const std::int64_t window = c.mechanics.window.value_or(std::numeric_limits<std::int64_t>::max());
    const SlotClock clock = SlotClock::For(c);
    ForwardLine line(c);
    ReturnLine answers(c);
    Record record;

    std::int64_t base = 0;
    std::int64_t next = 0;
    std::int64_t high = 0;
    std::map<std::int64_t, std::int64_t> timers; // block -> the slot at whose start it runs out
    std::optional<sim::Cause> wentBack;          // why A went back, for the first block it sends then

    std::int64_t expected = 0;
    bool dropping = false;
    InOrderDelivery delivery;

    std::map<std::int64_t, Arrival> arriving; // by the slot A takes them in
    std::int64_t lastSlot = -1;
    std::optional<std::int64_t> time = c.blocks <= 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    bool stuck = false;

    for (std::int64_t slot = 0; !time; ++slot) {
        if (const auto found = arriving.find(slot); found != arriving.end()) {
            const Arrival arrival = found->second;
            arriving.erase(found);
            if (const auto b = numbering.Smallest(arrival.named, base, high, NoneTaken)) {
                base = *b;
                StopTimers(timers, [&](std::int64_t block) { return block < base; }); // their fate is known
                if (arrival.answer == sim::Answer::Receipt) {
                    next = std::max(next, *b);
                } else {
                    next = *b;
                    StopTimers(timers, [&](std::int64_t block) { return block >= *b; });
                    wentBack = sim::Cause::Again;
                }
            }
            if (base >= c.blocks) {
                time = clock.AnswerArrives(arrival.slot);
                break;
            }
        }
        for (const std::int64_t block : TimersDue(timers, slot)) {
            if (!timers.contains(block))
                continue; // stopped by going back for an earlier one
            record.TimerRanOut();
            next = base;
            StopTimers(timers, [&](std::int64_t b) { return b >= base; });
            wentBack = sim::Cause::Timer;
        }

        if (!(next < c.blocks && next - base < window)) {
            const std::optional<std::int64_t> event = NextEvent(arriving, timers);
            if (!event) {
                stuck = true;
                break;
            }
            slot = *event - 1;
            continue;
        }
        if (record.Sent() >= c.maxSent)
            break;

        const std::int64_t block = next++;
        sim::Transmission t;
        t.slot = slot;
        t.block = block + 1;
        t.intact = line.Intact(record.Sent());
        t.cause = block >= high ? sim::Cause::New : wentBack.value_or(sim::Cause::Back);
        t.start = slot * clock.length;
        wentBack.reset();
        high = std::max(high, block + 1);
        if (clock.patience)
            timers[block] = slot + 1 + *clock.patience;

        if (numbering.Name(block) == numbering.Name(expected)) {
            if (t.intact) {
                t.fate = delivery.Accept(block);
                ++expected;
                dropping = false;
                t.answer = sim::Answer::Receipt;
            } else {
                t.fate = sim::Fate::ReRequested;
                dropping = true;
                t.answer = sim::Answer::ReRequest;
            }
        } else {
            // A copy sent again after a lost answer is receipted, so that A learns what B holds.
            t.fate = sim::Fate::Discarded;
            t.answer = !dropping && t.intact ? sim::Answer::Receipt : sim::Answer::None;
        }
        if (t.answer != sim::Answer::None) {
            t.named = numbering.Name(expected);
            t.answerLost = answers.Loses();
            if (!t.answerLost)
                arriving[slot + 1 + clock.lag] = {slot, t.answer, t.named};
        }
        record.Add(t);
        lastSlot = slot;
    }
    if (!time)
        time = lastSlot < 0 ? 0 : clock.AnswerArrives(lastSlot);
    return record.Finish(*time, stuck, line);
}

// Selective repeat, slot by slot. A keeps base, next, the blocks it knows delivered and a queue
// of blocks to send again; B the block it expects and every block it has received.
inline SlotRun Selective(const SlotCase& c)
{
    const Numbering numbering{c.mechanics.modulo};
    const std::int64_t window = c.mechanics.window.value_or(std::numeric_limits<std::int64_t>::max());
    const SlotClock clock = SlotClock::For(c);
    ForwardLine line(c);
    ReturnLine answers(c);
    Record record;

    std::int64_t base = 0;
    std::int64_t next = 0; // also high: blocks sent again are all below it
    std::set<std::int64_t> known;
    std::deque<std::pair<std::int64_t, sim::Cause>> queue; // in the order they joined
    std::map<std::int64_t, std::int64_t> timers;           // block -> the slot at whose start it runs out
    const auto queued = [&](std::int64_t block) {
        return std::any_of(queue.begin(), queue.end(), [&](const auto& entry) { return entry.first == block; });
    };

    std::int64_t expected = 0;
    std::set<std::int64_t> received;
    const auto lastInWindow = [&] {
        return window == std::numeric_limits<std::int64_t>::max() ? window : expected + window - 1;
    };

    std::map<std::int64_t, Arrival> arriving;
    std::int64_t lastSlot = -1;
    std::optional<std::int64_t> time = c.blocks <= 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    bool stuck = false;

    for (std::int64_t slot = 0; !time; ++slot) {
        if (const auto found = arriving.find(slot); found != arriving.end()) {
            const Arrival arrival = found->second;
            arriving.erase(found);
            const auto isKnown = [&](std::int64_t block) { return known.contains(block); };
            if (const auto b = numbering.Smallest(arrival.named, base, next - 1, isKnown)) {
                timers.erase(*b);
                if (arrival.answer == sim::Answer::Receipt) {
                    known.insert(*b);
                    std::erase_if(queue, [&](const auto& entry) { return entry.first == *b; });
                    while (known.contains(base))
                        ++base;
                } else if (!queued(*b)) {
                    queue.emplace_back(*b, sim::Cause::Again);
                }
            }
            if (base >= c.blocks) {
                time = clock.AnswerArrives(arrival.slot);
                break;
            }
        }
        for (const std::int64_t block : TimersDue(timers, slot)) {
            record.TimerRanOut();
            timers.erase(block);
            if (!queued(block))
                queue.emplace_back(block, sim::Cause::Timer);
        }

        const bool sendsNew = queue.empty() && next < c.blocks && next - base < window;
        if (queue.empty() && !sendsNew) {
            const std::optional<std::int64_t> event = NextEvent(arriving, timers);
            if (!event) {
                stuck = true;
                break;
            }
            slot = *event - 1;
            continue;
        }
        if (record.Sent() >= c.maxSent)
            break;

        sim::Transmission t;
        std::int64_t block = 0;
        if (sendsNew) {
            block = next++;
            t.cause = sim::Cause::New;
        } else {
            block = queue.front().first;
            t.cause = queue.front().second;
            queue.pop_front();
        }
        t.slot = slot;
        t.block = block + 1;
        t.intact = line.Intact(record.Sent());
        t.start = slot * clock.length;
        if (clock.patience)
            timers[block] = slot + 1 + *clock.patience;

        // The residue stands for the oldest block of B's window with it that B has not received.
        const auto isReceived = [&](std::int64_t b) { return received.contains(b); };
        const std::optional<std::int64_t> standsFor =
            numbering.Smallest(numbering.Name(block), expected, lastInWindow(), isReceived);
        if (!t.intact) {
            t.fate = sim::Fate::ReRequested;
            t.answer = sim::Answer::ReRequest;
        } else if (standsFor) {
            t.fate = *standsFor == block ? sim::Fate::Delivered : sim::Fate::Misdelivered;
            received.insert(*standsFor);
            while (received.contains(expected))
                ++expected;
            t.answer = sim::Answer::Receipt;
        } else {
            t.fate = sim::Fate::Discarded;
            t.answer = sim::Answer::Receipt;
        }
        t.named = numbering.Name(block);
        t.answerLost = answers.Loses();
        if (!t.answerLost)
            arriving[slot + 1 + clock.lag] = {slot, t.answer, t.named};
        record.Add(t);
        lastSlot = slot;
    }
    if (!time)
        time = lastSlot < 0 ? 0 : clock.AnswerArrives(lastSlot);
    return record.Finish(*time, stuck, line);
}

} // namespace plain

inline SlotRun PlainSlots(const SlotCase& c)
{
    switch (c.method) {
    case sim::Method::GoBack:
        return plain::GoBack(c);
    case sim::Method::Selective:
        return plain::Selective(c);
    case sim::Method::Wait:
        break;
    }
    return plain::Wait(c);
}

} // namespace reference
