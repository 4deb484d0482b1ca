// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/RunPolicy.h"

#include "sim/channel/Odds.h"
#include "sim/method/Theory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace sim {
namespace {

// Three significant digits, as a rough figure deserves.
std::string Number(double value)
{
    std::array<char, 32> text{};
    // "%.3g" gives at most three significant digits in fixed or exponent form, e.g. 1234567
    // becomes 1.23e+06, which fits the 32 characters with room to spare.
    std::snprintf(text.data(), text.size(), "%.3g", value);
    return text.data();
}

// "5 hours": a duration to the nearest of its largest unit, as rough as the speed behind it.
std::string RoughDuration(double seconds)
{
    // Largest unit first, so the first that fits wins; a unit is used only from two of it on, e.g.
    // 5400 seconds gives "90 minutes" and 7200 gives "2 hours", never "1 hours".
    const std::pair<double, const char*> units[] = {
        {365.25 * 86400, "years"}, {86400, "days"}, {3600, "hours"}, {60, "minutes"}};
    for (const auto& [length, name] : units) {
        if (seconds >= 2 * length)
            return Number(seconds / length) + " " + name;
    }
    // Under two minutes the figure stays in seconds, e.g. 100 gives "100 seconds".
    return Number(seconds) + " seconds";
}

// Seconds that an exchange step takes, roughly: a cost of its own and one for each character
// drawn, measured with rosoj-batch run on two cores of an ordinary machine (the engine on both,
// which judges either rule's draws alike). The engine draws a block's characters only up to the
// first corrupted one, and none where no character can be corrupted.
double SecondsPerStep(Mode mode, std::int32_t k, std::int32_t p)
{
    // A fixed 4 ns per step, plus 0.27 ns for each character expected to be looked at, given the
    // share of characters that the mode and p corrupt and the DrawCount(k) characters of a block.
    return 4e-9 + 0.27e-9 * ExpectedDrawsLookedAt(CorruptionShare(mode, p).Value(), DrawCount(k));
}

} // namespace

std::optional<std::string> WhyNotDataLength(Method method, std::int64_t delay, std::int32_t k)
{
    // Negative k passes only for wait with no round trip; any other method, or any delay above 0,
    // needs k of 0 or more.
    if (k >= 0 || (method == Method::Wait && delay == 0))
        return std::nullopt;
    return "goback, selective and any --delay above 0 need k of 0 or more, so that a block of k + 6 characters fills "
           "a slot of the line";
}

std::int64_t TransmissionsThatFit(const MethodRunParameters& run, std::int64_t time)
{
    // A k below 0 counts as 0 here; e.g. go-back on the ideal line with no delay, length 10 and
    // time 0 gets (2^63 - 1) / 10 more transmissions.
    const std::int64_t length = DrawCount(std::max(run.k, 0));
    const std::int64_t wait = run.LongestWait();
    // Only go-back and selective on ideal mechanics send in every slot; wait, and any method on
    // other mechanics, may idle, so each transmission is charged wait + 2 * length, e.g. R = 100
    // and length 10 give room / 120.
    const bool everySlot = run.method != Method::Wait && run.mechanics.Ideal();
    // The longest wait is kept out of the room once, so the wait after the last transmission that
    // fits also stays within 2^63 - 1; where no room is left, 0 is returned.
    const std::int64_t room = std::numeric_limits<std::int64_t>::max() - wait - time;
    return room > 0 ? room / (everySlot ? length : wait + 2 * length) : 0;
}

double ExpectedSeconds(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method,
                       std::int64_t delay)
{
    // Infinite expected transmissions give infinite seconds, since the cost per step is always
    // above 0.
    return ExpectedTransmissions(method, mode, k, p, blocks, delay) * SecondsPerStep(mode, k, p);
}

namespace {

// A run's refusal by the work it is expected to take: transmissions past kMostExpectedSteps, a
// time past kMostExpectedSeconds at `perStep` seconds each, or past what the time's count holds.
std::optional<Refusal> RefusalByWork(double transmissions, double perStep, std::int64_t most, double log10Intact)
{
    // A run passes only within both step bounds and then within the time bound: e.g. 1e9
    // transmissions at 5e-9 s take 5 seconds and pass, while 1e10 at 4e-6 s take 40000 seconds,
    // above the 21600 allowed, and are refused as TooLong with a rate of 1 / perStep.
    if (transmissions <= kMostExpectedSteps && transmissions <= static_cast<double>(most)) {
        const double seconds = transmissions * perStep;
        if (seconds <= kMostExpectedSeconds)
            return std::nullopt;
        return Refusal{Refusal::Why::TooLong, transmissions, seconds, 1 / perStep, log10Intact};
    }
    // TooManyTransmissions is checked before TimeOverflow, so a run past both reports its step
    // count, with its seconds at the fixed rate rather than at perStep.
    if (transmissions > kMostExpectedSteps) {
        // About what the engine makes on one core of an ordinary machine when nearly every block fails.
        constexpr double kStepsPerSecond = 1e8;
        return Refusal{Refusal::Why::TooManyTransmissions, transmissions, transmissions / kStepsPerSecond,
                       kStepsPerSecond, log10Intact};
    }
    // What remains: at most kMostExpectedSteps transmissions but more than `most`, so the time
    // count would overflow; no seconds or rate are given.
    return Refusal{Refusal::Why::TimeOverflow, transmissions, 0, 0, log10Intact};
}

double Log10Intact(Mode mode, std::int32_t k, std::int32_t p)
{
    // The decimal logarithm of (1 - c)^DrawCount(k), taken as count * log1p(-c) / ln 10 so that it
    // stays finite where P itself underflows: c = 0.5 over 2000 characters gives about -602,
    // though 0.5^2000 is 0 as a double.
    return static_cast<double>(DrawCount(k)) * std::log1p(-CorruptionShare(mode, p).Value()) / std::log(10.0);
}

} // namespace

std::optional<Refusal> RefusalOf(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method,
                                 std::int64_t delay)
{
    // Checked only with blocks to deliver: a run of 0 blocks ends at once whatever P is, and goes
    // on to the work check with its expected count.
    if (blocks > 0 && NeverDelivers(mode, k, p))
        return Refusal{Refusal::Why::NeverDelivers};
    // The braced list fills the struct's first six members in order; with the mechanics left at
    // their defaults, the bound on transmissions that fit is that of those defaults.
    return RefusalByWork(ExpectedTransmissions(method, mode, k, p, blocks, delay), SecondsPerStep(mode, k, p),
                         TransmissionsThatFit({method, mode, blocks, k, p, delay}), Log10Intact(mode, k, p));
}

std::optional<Refusal> RefusalOf(const MethodRunParameters& run)
{
    const Mechanics& mechanics = run.mechanics;
    // Narrowed to the 32-bit block count that the plain RefusalOf takes.
    const auto blocks = static_cast<std::int32_t>(run.blocks);
    // Ideal mechanics take the same path as the plain settings, so a run is refused for the same
    // reason by either overload.
    if (mechanics.Ideal())
        return RefusalOf(run.mode, run.k, run.p, blocks, run.method, run.delay);
    // Blocks that can never arrive are reported before answers that can never arrive, and both
    // before any estimate of work.
    if (run.blocks > 0 && NeverDelivers(run.mode, run.k, run.p))
        return Refusal{Refusal::Why::NeverDelivers};
    // An answer is judged as a block with k = 0, so NeverDelivers at Pa tells whether any answer
    // can cross the return line.
    if (mechanics.answerP && NeverDelivers(run.mode, 0, *mechanics.answerP))
        return Refusal{Refusal::Why::AnswersNeverArrive};
    // Go-back takes a copy for new data once a window reaches round the numbers, and then may
    // expect a name that A no longer holds.
    if (run.method == Method::GoBack && mechanics.modulo &&
        (!mechanics.window || *mechanics.window >= *mechanics.modulo))
        return Refusal{Refusal::Why::CanStick};
    const double transmissions = ExpectedTransmissions(run);
    // A NaN expected count means no closed form; it is refused here rather than passed to
    // RefusalByWork, where every comparison with NaN is false.
    if (std::isnan(transmissions))
        return Refusal{Refusal::Why::NotKnown};
    // Lost answers are judged too, six characters each.
    const double perStep = SecondsPerStep(run.mode, run.k, run.p) +
        (mechanics.answerP ? SecondsPerStep(run.mode, 0, *mechanics.answerP) : 0);
    // The bound on transmissions that fit uses the run itself, so its timer and mechanics decide
    // whether a transmission is charged one slot or the longest wait plus two.
    return RefusalByWork(transmissions, perStep, TransmissionsThatFit(run),
                         Log10Intact(run.mode, run.k, run.p));
}

std::optional<std::string> WhyNotRun(const MethodRunParameters& run)
{
    // Ideal mechanics keep the wording of the plain overload, which names k and explains the
    // expected count with P.
    if (run.mechanics.Ideal())
        return WhyNotRun(run.mode, run.k, run.p, static_cast<std::int32_t>(run.blocks), run.method, run.delay);
    const std::optional<Refusal> refusal = RefusalOf(run);
    if (!refusal)
        return std::nullopt;
    // Wait's work is counted in exchange steps and the others' in transmissions, in every message
    // below.
    const std::string unit = run.method == Method::Wait ? " exchange steps" : " transmissions";
    switch (refusal->why) {
    case Refusal::Why::NeverDelivers:
        return "no block can ever be delivered (P = 0)";
    case Refusal::Why::AnswersNeverArrive:
        return "no answer can ever cross the return line (Pa = 0)";
    // Only returned when a modulo is set, so *modulo has a value; a missing window reads as
    // unlimited.
    case Refusal::Why::CanStick:
        return "goback with --window " + (run.mechanics.window ? std::to_string(*run.mechanics.window) : "unlimited") +
            " of at least --modulo " + std::to_string(*run.mechanics.modulo) +
            " can take a copy for new data and then wait for a block that A no longer holds";
    case Refusal::Why::NotKnown:
        return "the theory has no closed form for these settings, so the run's length is not known";
    case Refusal::Why::TooLong:
        return "delivering " + std::to_string(run.blocks) + " blocks is expected to take " +
            Number(refusal->transmissions) + unit + ", some " + RoughDuration(refusal->seconds) + " at about " +
            Number(refusal->rate) + unit + " a second";
    case Refusal::Why::TooManyTransmissions:
        return "delivering " + std::to_string(run.blocks) + " blocks is expected to take " +
            Number(refusal->transmissions) + unit + ", some " + RoughDuration(refusal->seconds) + " at 10^8" + unit +
            " a second";
    // TimeOverflow leaves the switch for the message after it, which also gives the function a
    // return on every path.
    case Refusal::Why::TimeOverflow:
        break;
    }
    return "delivering " + std::to_string(run.blocks) + " blocks is expected to take " +
        Number(refusal->transmissions) + unit +
        ", and its time in character times would pass 2^63 - 1, the most that the counts hold";
}

std::optional<SettingsFault> SettingsFaultOf(Method method, std::int64_t delay, const Mechanics& mechanics)
{
    // The checks run in order and the first fault wins: wait with a window of 0 reports
    // WindowForWait, not WindowBelowOne.
    if ((mechanics.answerP || !mechanics.lose.empty()) && !mechanics.timer)
        return SettingsFault::LostWithoutTimer;
    if (mechanics.timer && *mechanics.timer < 0)
        return SettingsFault::NegativeTimer;
    // A timer equal to the delay passes; only one below it is refused.
    if (method == Method::Wait && mechanics.timer && *mechanics.timer < delay)
        return SettingsFault::WaitTimerBelowDelay;
    if (method == Method::Wait && mechanics.window)
        return SettingsFault::WindowForWait;
    if (mechanics.window && *mechanics.window < 1)
        return SettingsFault::WindowBelowOne;
    // Wait may number with a single name, while go-back and selective need two; e.g. go-back with
    // modulo 1 gives TooFewNumbers.
    if (mechanics.modulo && *mechanics.modulo < (method == Method::Wait ? 1 : 2))
        return SettingsFault::TooFewNumbers;
    return std::nullopt;
}

std::string WhyNotSettings(SettingsFault fault)
{
    // TooFewNumbers leaves the switch for the message after it, as the last case.
    switch (fault) {
    case SettingsFault::LostWithoutTimer:
        return "--answer-p, --lose: a lost answer would stop the run for ever: give --timeout";
    case SettingsFault::NegativeTimer:
        return "--timeout: a timer cannot run out before its transmission has ended";
    case SettingsFault::WaitTimerBelowDelay:
        return "--timeout: wait's timer must be at least --delay, or A sends every block again before its answer "
               "can come";
    case SettingsFault::WindowForWait:
        return "--window: wait sends a block and waits for its answer, a window of one by nature; --window is for "
               "goback and selective";
    case SettingsFault::WindowBelowOne:
        return "--window: a window holds at least 1 block";
    case SettingsFault::TooFewNumbers:
        break;
    }
    return "--modulo: goback and selective need at least 2 numbers, so that a block and the one after it differ; "
           "wait needs at least 1";
}

std::optional<std::string> WhyNotRun(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method,
                                     std::int64_t delay)
{
    // With these settings RefusalOf gives only NeverDelivers or one of RefusalByWork's three
    // reasons, so the cases for mechanics never come.
    const std::optional<Refusal> refusal = RefusalOf(mode, k, p, blocks, method, delay);
    if (!refusal)
        return std::nullopt;
    const char* unit = method == Method::Wait ? " exchange steps" : " transmissions";
    const std::string rate =
        " at about " + Number(refusal->rate) + (method == Method::Wait ? " steps a second" : " transmissions a second");
    switch (refusal->why) {
    case Refusal::Why::NeverDelivers:
        return "no block can ever be delivered (P = 0)";
    case Refusal::Why::TooLong:
        return "delivering " + std::to_string(blocks) + " blocks of " + std::to_string(k) +
            " characters is expected to take " + Number(refusal->transmissions) + unit + ", some " +
            RoughDuration(refusal->seconds) + rate;
    case Refusal::Why::TooManyTransmissions:
    // Both fall through to the shared explanation of the expected count built below.
    case Refusal::Why::TimeOverflow:
        break;
    case Refusal::Why::AnswersNeverArrive: // an ideal line's answers always arrive
    case Refusal::Why::CanStick:
    case Refusal::Why::NotKnown:
        break;
    }
    // Infinite transmissions, where P is too small for a double, would print as inf, so a fixed
    // bound of 10^308 is said instead.
    if (!std::isfinite(refusal->transmissions))
        return "a block arrives intact with a chance P below 1e-308, so delivering " + std::to_string(blocks) +
            " blocks is expected to take more than 10^308" + unit;
    const double intact = IntactShare(CorruptionShare(mode, p).Value(), k);
    // The lag h comes from the line timing with k clamped at 0 and is named only in go-back's
    // formula.
    const std::int64_t lag = LineTiming::For(std::max(k, 0), delay).lag;
    // Go-back's count is explained with the blocks dropped after each failure; wait and selective
    // with N / P alone.
    const std::string expected = "delivering " + std::to_string(blocks) + " blocks is expected to take " +
        Number(refusal->transmissions) + unit +
        (method == Method::GoBack ? " (N / P and the (1 - P) / P blocks dropped after each failure, h or fewer near "
                                    "the end, with h = " +
                 std::to_string(lag) + " and P = "
                                  : std::string(" (N / P, with P = ")) +
        Number(intact) + " the chance that a block arrives intact)";
    // TooManyTransmissions gets its rough time at 10^8 a second; anything else that reaches here
    // is TimeOverflow.
    if (refusal->why == Refusal::Why::TooManyTransmissions)
        return expected + ", some " + RoughDuration(refusal->seconds) +
            (method == Method::Wait ? " at 10^8 steps a second" : " at 10^8 transmissions a second");
    return expected + ", and its time in character times would pass 2^63 - 1, the most that the counts hold";
}

} // namespace sim
