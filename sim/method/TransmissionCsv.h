// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run's transmissions as CSV, `slot,block,intact,fate`, one line each in the order of the
// line: the runner's log and the lab's export. For wait the slot is the step's number from 0;
// blocks count from 1. The text goes out a chunk at a time, so a long run's log is never held
// whole.
#include "sim/method/Method.h"

#include <functional>
#include <string>
#include <string_view>

namespace sim {

class TransmissionCsv {
public:
    using Write = std::function<void(std::string_view)>;
    explicit TransmissionCsv(Write write);
    void Add(const Transmission& transmission);
    void Finish(); // writes what is left

private:
    Write write_;
    std::string pending_;
};

} // namespace sim
