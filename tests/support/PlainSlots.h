// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three decision-feedback methods as the plain slot-by-slot loop: the two stations, the
// answers on their way back, a generator drawing every character of every transmission. The
// reference that the methods' state machines and the engine must match transmission for
// transmission.

#include "sim/base/Random.h"
#include "sim/method/Exchange.h"
#include "sim/method/Method.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <set>
#include <vector>

namespace reference {

struct SlotRun {
    sim::MethodCounts counts;
    std::vector<sim::Transmission> log;
    sim::RandomState generator; // after the run's draws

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
};

inline SlotRun PlainSlots(const SlotCase& c)
{
    sim::Generator generator;
    generator.Seed(c.seed);
    const sim::CorruptionRule rule = sim::CorruptionRule::For(c.mode, c.p);
    const std::int64_t length = sim::DrawCount(c.k);
    const std::int64_t lag = c.delay == 0 ? 0 : (c.delay + length - 1) / length;
    const auto arrivesIntact = [&] {
        bool corrupted = false;
        for (std::int64_t j = 0; j < length; ++j)
            corrupted |= rule.Corrupts(generator);
        return !corrupted;
    };

    SlotRun run;
    sim::MethodCounts& counts = run.counts;
    const auto log = [&](std::int64_t slot, std::int64_t block, bool intact, sim::Fate fate) {
        run.log.push_back({slot, block, intact, fate});
        ++counts.sent;
        counts.delivered += fate == sim::Fate::Delivered;
        counts.rerequests += fate == sim::Fate::ReRequested;
        counts.discarded += fate == sim::Fate::Discarded;
    };

    if (c.method == sim::Method::Wait) {
        while (counts.delivered < c.blocks && counts.sent < c.maxSent) {
            const bool intact = arrivesIntact();
            log(counts.sent, counts.delivered + 1, intact, intact ? sim::Fate::Delivered : sim::Fate::ReRequested);
        }
        counts.time = counts.sent * (length + c.delay);
        run.generator = generator.State();
        return run;
    }

    struct Answer {
        std::int64_t known; // the slot from which A knows it
        std::int64_t block;
        bool receipt;
    };
    std::deque<Answer> answers;   // on their way back, in order of arrival
    std::int64_t receipts = 0;    // held by A
    std::int64_t next = 1;        // go-back: A's next block
    std::set<std::int64_t> known; // selective: blocks whose re-request A knows
    std::int64_t expected = 1;    // go-back: the block B waits for
    std::int64_t lastSlot = -1;

    for (std::int64_t slot = 0; receipts < c.blocks && counts.sent < c.maxSent; ++slot) {
        while (!answers.empty() && answers.front().known <= slot) {
            const Answer answer = answers.front();
            answers.pop_front();
            if (answer.receipt)
                ++receipts;
            else if (c.method == sim::Method::GoBack)
                next = answer.block;
            else
                known.insert(answer.block);
        }
        if (receipts >= c.blocks)
            break;

        std::int64_t block = 0;
        if (c.method == sim::Method::GoBack) {
            if (next <= c.blocks)
                block = next++;
        } else if (!known.empty()) {
            block = *known.begin();
            known.erase(known.begin());
        } else if (next <= c.blocks) {
            block = next++;
        }
        if (block == 0) { // idle: nothing happens until the next answer arrives
            if (!answers.empty())
                slot = answers.front().known - 1;
            continue;
        }

        const bool intact = arrivesIntact();
        lastSlot = slot;
        if (c.method == sim::Method::GoBack && block != expected) {
            log(slot, block, intact, sim::Fate::Discarded);
            continue;
        }
        if (c.method == sim::Method::GoBack && intact)
            ++expected;
        log(slot, block, intact, intact ? sim::Fate::Delivered : sim::Fate::ReRequested);
        answers.push_back({slot + 1 + lag, block, intact});
    }
    counts.time = lastSlot < 0 ? 0 : (lastSlot + 1) * length + c.delay;
    run.generator = generator.State();
    return run;
}

} // namespace reference
