// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which runs a runner without a step limit makes: none that can never end (NeverDelivers), none
// that would take far too long, and none whose time would not fit in 64 bits.

#include "sim/channel/Rule.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// Beyond this many expected steps a run takes hours to days, and longer still just above it, so
// it is made only when a step limit bounds it.
inline constexpr double kMostExpectedSteps = 1e11;
// Fewer steps may still take days when each draws many characters: beyond this expected time,
// in seconds, a run is made only when a step limit bounds it.
inline constexpr double kMostExpectedSeconds = 6 * 3600;

// Why a run of `method` with round trip `delay` cannot take data length k, in the runner's words:
// the continuous methods and any R above 0 cut the line into slots, which a block of k + 6
// characters must fill, so they need k >= 0; the window's own run takes any k. None when it can.
std::optional<std::string> WhyNotDataLength(Method method, std::int64_t delay, std::int32_t k);

// How many more transmissions of `run` certainly keep its time, `time` character times now (when
// A holds the answer to its last transmission), within 2^63 - 1. On the ideal line go-back and
// selective send in every slot, so a transmission adds one slot of L; otherwise a transmission
// and the idle time before it add at most R + 2L, or T + 2L with a longer timer: the slot, and
// the longest A may wait for an answer or a timer before it can send again.
std::int64_t TransmissionsThatFit(const MethodRunParameters& run, std::int64_t time = 0);

// About how long a run takes on this engine, in seconds, by the model that WhyNotRun uses: the
// expected transmissions at the speed measured for the rule, k and p; infinite for a run that
// is not expected to end.
double ExpectedSeconds(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method = Method::Wait,
                       std::int64_t delay = 0);

// Why a run of `method` with round trip `delay` and no step limit is not made, for a face to
// say in its own words: no block can ever be delivered (NeverDelivers); more than
// kMostExpectedSteps transmissions (for wait, exchange steps) are expected; more than
// kMostExpectedSeconds at about the speed measured for that k and mode; or a time past what 64
// bits hold. With the expected transmissions (infinite where P is below what a double holds),
// the rough time in seconds, the rate it assumed in transmissions a second, and the decimal
// logarithm of P, which says how hopeless a run is where P itself is too small to write.
struct Refusal {
    enum class Why : std::uint8_t {
        NeverDelivers,
        TooManyTransmissions,
        TooLong,
        TimeOverflow,
        AnswersNeverArrive, // the answers' line corrupts every answer (Pa = 0)
        CanStick,           // go-back with W >= M can reach a state that no answer leaves
        NotKnown,           // the theory has no closed form for the settings: no expected work
    };
    Why why = Why::NeverDelivers;
    double transmissions = 0;
    double seconds = 0;
    double rate = 0;
    double log10Intact = 0;
};
std::optional<Refusal> RefusalOf(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks,
                                 Method method = Method::Wait, std::int64_t delay = 0);

// The same in the runner's words: none when the run ends in reasonable time.
std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks,
                                     Method method = Method::Wait, std::int64_t delay = 0);
// Both for a run with its mechanics.
std::optional<Refusal> RefusalOf(const MethodRunParameters& run);
std::optional<std::string> WhyNotRun(const MethodRunParameters& run);

// The settings of the mechanics that do not go together, whatever a step limit: a lost answer
// with no timer would stop the run for ever; wait's timer must outlast its round trip; wait has
// a window of one by nature; numbers modulo M need M >= 2 for go-back and selective, M >= 1 for
// wait; a window is at least 1; a timer is not negative.
enum class SettingsFault : std::uint8_t {
    LostWithoutTimer,
    WaitTimerBelowDelay,
    WindowForWait,
    TooFewNumbers,
    WindowBelowOne,
    NegativeTimer,
};
std::optional<SettingsFault> SettingsFaultOf(Method method, std::int64_t delay, const Mechanics& mechanics);
// In the runner's words, naming its options.
std::string WhyNotSettings(SettingsFault fault);

} // namespace sim
