// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's transmissions as CSV, one line each in the order of the line: the runner's log and the
// lab's export. On the ideal line the columns are `slot,block,intact,fate`, as they have always
// been; with any of the protocol's mechanics (Mechanics.h) they also say what a block carried and
// what came of its answer, `slot,block,number,intact,fate,answer,named,answer_lost,cause`. For
// wait the slot is the step's number from 0; blocks count from 1. The text goes out a chunk at a
// time, so a long run's log is never held whole.
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class TransmissionCsv {
public:
    using Write = std::function<void(std::string_view)>;
    // The columns follow the run's mechanics: the ideal line's four, or all nine.
    explicit TransmissionCsv(Write write, const Mechanics& mechanics = {});
    void Add(const Transmission& transmission);
    void Finish(); // writes what is left

private:
    void AddIdeal(const Transmission& transmission);
    void AddMechanics(const Transmission& transmission);

    Write write_;
    bool mechanics_ = false;
    std::optional<std::int64_t> modulo_; // M: the number a block carries is its residue
    std::string pending_;
};

} // namespace sim
