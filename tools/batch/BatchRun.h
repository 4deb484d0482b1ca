// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rosoj-batch's run: one whole run on the simulation core without windows, from a chosen seed,
// reported as one line of counts and, on request, the trace that the station grids would show
// or every transmission of the run (TransmissionCsv).

#include "sim/channel/Rule.h"
#include "sim/engine/MethodRun.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace batch {

struct RunOptions {
    sim::Mode mode = sim::Mode::Demonstration;
    std::int32_t k = 0;
    std::int32_t blocks = 0; // N
    std::int32_t p = 0;
    std::int64_t seed = 0;                // the clock reading the generator is seeded with
    std::optional<std::int64_t> maxSteps; // none: run until N blocks are delivered
    bool trace = false;
    // Given only when named on the command line: without either the run is the window's, and
    // its line reads as it always has.
    std::optional<sim::Method> method; // none: wait
    std::optional<std::int64_t> delay; // R; none: 0
    std::optional<std::string> log;    // the path of the log of transmissions, "-" for stdout
    std::optional<std::string> scenario; // the file the options above were read from, if any
    // The protocol's mechanics, each at its default (the ideal line) unless named on the command
    // line: with any of them the line and the log also tell what the mechanics did.
    sim::Mechanics mechanics;

    sim::Method Method() const noexcept { return method.value_or(sim::Method::Wait); }
    std::int64_t Delay() const noexcept { return delay.value_or(0); }
    // Another method than the window's, a round trip or a mechanic: the run is timed, and its
    // line says so.
    bool Timed() const noexcept { return method || delay || !mechanics.Ideal(); }
};

// A run that the runner refuses to start.
class RefusedRun : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The main window's reading of a parameter's text (UTF-8), hexadecimal forms included; throws
// sim::Exception with the window's message.
std::int32_t ReadParameter(std::string_view text);
// The same for k, which the window also refuses above 1000000.
std::int32_t ReadDataLength(std::string_view text);

// Told the blocks delivered every so often, between the engine's chunks.
using RunProgressFunction = std::function<void(std::int64_t delivered)>;

// A run's transmissions, in order.
using TransmissionLog = std::function<void(const sim::Transmission&)>;

// Runs and writes the report to `out`, and says how the run ended. Throws RefusedRun, before
// anything is drawn, for a combination of options that does not go together, and for a run with
// no step limit that could never end or would take far too long (sim::WhyNotRun). A timed run's
// line is `delivered= rerequests= sent= discarded= time=`, with the mechanics' `misdelivered=
// lost= timeouts=` after it. A run that sticks (no answer or timer can move A again) writes its
// counts as a step limit's would. `log`, when given, gets every transmission of the run in order
// (options.log is not looked at). The engine goes on with fewer threads when the system refuses
// some.
sim::RunEnd Run(const RunOptions& options, std::ostream& out, const TransmissionLog& log = {},
                const RunProgressFunction& progress = {});

} // namespace batch
