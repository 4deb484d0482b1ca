// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol's mechanics: what the first model leaves ideal. A window W of blocks that A may
// have out; numbers modulo M that a block carries, the only thing B and A see of it; a return
// line on which answers are corrupted, and so lost, under the mode's rule at parameter pa; a
// timer T after which A gives up waiting for an answer; and chosen faults, transmissions forced
// corrupted and answers forced lost. Each default is the ideal model, exactly: with every
// default a run is the first model's run, transmission for transmission and draw for draw.

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

struct Mechanics {
    std::optional<std::int64_t> window;  // W: next is sent only while next - base < W
    std::optional<std::int64_t> modulo;  // M: a block carries its number modulo M
    std::optional<std::int32_t> answerP; // pa: answers cross a return line of their own
    std::optional<std::int64_t> timer;   // T, in character times from a transmission's end
    // By their numbers in the order of transmission, and in the order B sends the answers, from
    // 0, each list in increasing order. A forced verdict replaces the drawn one; the draws are
    // made all the same.
    std::vector<std::int64_t> corrupt;
    std::vector<std::int64_t> lose;

    // Every setting at its default: the ideal line of the first model.
    bool Ideal() const noexcept { return !window && !modulo && !answerP && !timer && corrupt.empty() && lose.empty(); }

    friend bool operator==(const Mechanics&, const Mechanics&) = default;
};

} // namespace sim
