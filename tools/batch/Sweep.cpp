/*
 * Reads the sweep's list options and works out the stop-and-wait theory for each (k, p). A list
 * such as "5:50:5,99" is split on commas by ParseList, and each item is expanded by AppendItem.
 * From the mode's corruption rule, CorruptionShare gives q, IntactShare turns q into the chance P
 * that a block arrives intact, and from P come the expected re-requests, throughput and best k of
 * a theory row. ExpectedSteps and WhyNotRun use the same P to decide whether a run without a step
 * limit is made. PlannedRows lays the theory rows out with k outer and p inner.
 */
#include "tools/batch/Sweep.h"

#include "sim/base/Convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace batch {
namespace {

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// callers reject empty parts.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A single value reads as a range from it to itself. The count is checked against
// kMaxCombinations, together with the values already collected, before any value is pushed.
// Worked: "5:50:5" gives (50 - 5) / 5 + 1 = 10 values, namely 5, 10, …, 50.
void AppendItem(std::string_view item, std::int32_t (*read)(std::string_view), std::vector<std::int32_t>& values)
{
    const std::string quoted = "'" + std::string(item) + "'";
    const std::vector<std::string_view> bounds = Split(item, ':');
    if (bounds.size() > 3)
        throw std::invalid_argument(quoted + " is not a value or a range from:to[:step]");
    for (std::string_view bound : bounds) {
        if (bound.empty())
            throw std::invalid_argument(quoted + " has an empty value");
    }
    const std::int64_t from = read(bounds.front());
    const std::int64_t to = read(bounds.size() > 1 ? bounds[1] : bounds.front());
    const std::int64_t step = bounds.size() > 2 ? read(bounds[2]) : 1;
    if (step == 0)
        throw std::invalid_argument(quoted + " has a step of 0");
    if (step < 0)
        throw std::invalid_argument(quoted + " has a negative step; ranges go upward");
    if (from > to)
        throw std::invalid_argument(quoted + " is a reversed range: " + std::to_string(from) + " is above " +
                                    std::to_string(to));
    const std::int64_t count = (to - from) / step + 1;
    if (values.size() + static_cast<std::size_t>(count) > kMaxCombinations)
        throw std::invalid_argument("the list has more than " + std::to_string(kMaxCombinations) + " values");
    for (std::int64_t value = from; value <= to; value += step)
        values.push_back(static_cast<std::int32_t>(value));
}

SweepRow TheoryRow(const SweepPlan& plan, std::int32_t k, std::int32_t p)
{
    SweepRow row;
    row.mode = plan.mode;
    row.k = k;
    row.p = p;
    row.q = CorruptionShare(plan.mode, p).Value();
    row.blocks = plan.blocks;
    row.runs = plan.runs;
    row.seed = plan.seed;
    const double intact = IntactShare(row.q, k);
    const double blocks = plan.blocks;
    // Worked: N = 100 blocks with P = 0.5 expect 100 · (1/0.5 - 1) = 100 re-requests, with a
    // standard deviation of sqrt(100 · 0.5) / 0.5 ≈ 14.1.
    row.rerequestsTheory = blocks * (1 / intact - 1);
    row.rerequestsSd = std::sqrt(blocks * (1 - intact)) / intact;
    row.throughputTheory = TheoreticalThroughput(k, intact);
    row.kOpt = OptimalDataLength(row.q);
    return row;
}

// Three significant digits, as a rough figure deserves.
std::string Number(double value)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3g", value);
    return text.data();
}

} // namespace

std::vector<std::int32_t> ParseList(std::string_view text, std::int32_t (*read)(std::string_view))
{
    std::vector<std::int32_t> values;
    for (std::string_view item : Split(text, ',')) {
        if (item.empty())
            throw std::invalid_argument("'" + std::string(text) + "' has an empty item");
        AppendItem(item, read, values);
    }
    return values;
}

// Experiment mode counts the hits over one full cycle of remainders. In demo mode, with p = 99 the
// remainders run to magnitude = 100, so 32768 values give 327 whole cycles and a rest of 68. Then
// q = (327 · the hits among 0 to 99, plus the hits among 0 to 67) / 32768.
HitShare CorruptionShare(sim::Mode mode, std::int32_t p)
{
    const auto rule = sim::CorruptionRule::For(mode, p);
    const std::int64_t magnitude = rule.Remainders();
    if (mode == sim::Mode::Experiment)
        return {rule.HitsAmong(magnitude - 1).Count(), magnitude};
    // The 32768 Rand15 values run through the remainders 0 to magnitude - 1 in whole cycles and
    // then part of one more, so the low remainders may come once more often than the high ones.
    constexpr std::int64_t kRand15Values = 32768;
    const std::int64_t cycles = kRand15Values / magnitude;
    const std::int64_t rest = kRand15Values % magnitude;
    return {cycles * rule.HitsAmong(magnitude - 1).Count() + rule.HitsAmong(rest - 1).Count(), kRand15Values};
}

double IntactShare(double q, std::int32_t k)
{
    // (1 - q)^draws is computed through logarithms. With q = 1, log1p(-1) is -∞ and the result is
    // 0. Returning 1 when draws is 0 avoids 0 · (-∞), which would give NaN.
    const std::int64_t draws = sim::DrawCount(k);
    return draws == 0 ? 1.0 : std::exp(static_cast<double>(draws) * std::log1p(-q));
}

double Throughput(std::int32_t k, double delivered, double rerequests)
{
    // The block is k + 6 characters, and each delivered or re-requested block is one transmission.
    // Worked: k = 10 with 100 delivered and 25 re-requests gives 10 · 100 / (16 · 125) = 0.5.
    const double data = std::max(k, 0);
    return data * delivered / ((data + 6) * (delivered + rerequests));
}

double TheoreticalThroughput(std::int32_t k, double intact)
{
    const double data = std::max(k, 0);
    return data / (data + 6) * intact;
}

// The derivative 1/k - 1/(k + 6) - rate is 0 where k² + 6k = 6/rate, and this gives the real
// optimum below. Worked: q = 0.01 gives rate ≈ 0.01005 and real ≈ 21.6, so 21 and 22 are compared.
// The strict > keeps the smaller k on a tie, and the clamp keeps both candidates between 1 and
// kMaxDataLength.
std::optional<std::int32_t> OptimalDataLength(double q)
{
    if (q >= 1)
        return std::nullopt;
    if (q <= 0)
        return sim::kMaxDataLength; // the throughput grows with k without end
    // log throughput = log k - log(k + 6) - (k + 6)·rate is concave in k, its derivative is 0 at
    // the real optimum below, and so the integer optimum is one of its two neighbours.
    const double rate = -std::log1p(-q);
    const double real = -3 + std::sqrt(9 + 6 / rate);
    const auto logThroughput = [rate](double k) { return std::log(k) - std::log(k + 6) - (k + 6) * rate; };
    const double largest = sim::kMaxDataLength;
    const double lower = std::clamp(std::floor(real), 1.0, largest);
    const double upper = std::min(lower + 1, largest);
    return static_cast<std::int32_t>(logThroughput(upper) > logThroughput(lower) ? upper : lower);
}

// P = 0, or a P that underflows, makes the quotient infinite, which WhyNotRun then reports.
double ExpectedSteps(sim::Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    if (blocks <= 0)
        return 0;
    return blocks / IntactShare(CorruptionShare(mode, p).Value(), k);
}

namespace {

// "5 hours": a duration to the nearest of its largest unit, as rough as the speed behind it.
std::string RoughDuration(double seconds)
{
    // A duration takes the largest unit it fills at least twice. Worked: 5400 s does not reach 2
    // hours, but it is at least 2 minutes, so it reads "90 minutes".
    const std::pair<double, const char*> units[] = {
        {365.25 * 86400, "years"}, {86400, "days"}, {3600, "hours"}, {60, "minutes"}};
    for (const auto& [length, name] : units) {
        if (seconds >= 2 * length)
            return Number(seconds / length) + " " + name;
    }
    return Number(seconds) + " seconds";
}

} // namespace

std::optional<std::string> WhyNotRun(sim::Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    // This is checked before the step count, so a P of exactly 0 gets its own reason rather than
    // the infinite-steps one.
    if (blocks > 0 && sim::NeverDelivers(mode, k, p))
        return "no block can ever be delivered (P = 0)";
    const double steps = ExpectedSteps(mode, k, p, blocks);
    if (steps <= kMostExpectedSteps)
        return std::nullopt;
    // Steps are infinite only when P rounded to 0 in IntactShare, yet NeverDelivers did not rule
    // delivery out.
    if (!std::isfinite(steps))
        return "a block arrives intact with a chance P below 1e-308, so delivering " + std::to_string(blocks) +
            " blocks is expected to take more than 10^308 exchange steps";
    // About what the engine makes on one core of an ordinary machine when nearly every block fails.
    constexpr double kStepsPerSecond = 1e8;
    // P is given back as blocks / steps, since ExpectedSteps divides N by P.
    return "delivering " + std::to_string(blocks) + " blocks is expected to take " + Number(steps) +
        " exchange steps (N / P, with P = " + Number(blocks / steps) +
        " the chance that a block arrives intact), some " + RoughDuration(steps / kStepsPerSecond) +
        " at 10^8 steps a second";
}

// The rows follow the ks list outside and the ps list inside, in the lists' own order, duplicates
// included.
std::vector<SweepRow> PlannedRows(const SweepPlan& plan)
{
    std::vector<SweepRow> rows;
    for (std::int32_t k : plan.ks) {
        for (std::int32_t p : plan.ps)
            rows.push_back(TheoryRow(plan, k, p));
    }
    return rows;
}

} // namespace batch
