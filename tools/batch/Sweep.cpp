#include "tools/batch/Sweep.h"

#include "tools/batch/BatchRun.h"

#include "sim/Convert.h"
#include "sim/RunRecord.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace batch {
namespace {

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

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

double StandardError(const std::vector<double>& values)
{
    if (values.size() < 2)
        return 0;
    const double mean = Mean(values);
    double squares = 0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    const auto n = static_cast<double>(values.size());
    return std::sqrt(squares / (n - 1) / n);
}

struct RunCounts {
    std::int32_t delivered = 0;
    std::int64_t rerequests = 0;
};

class Unwatched final : public sim::TraceSink {
public:
    void Show(int, const sim::BlockTrace&) override {}
};

RunCounts MakeSweepRun(const SweepPlan& plan, const SweepRow& row, std::int64_t seed)
{
    sim::RunRecord record;
    record.N = plan.blocks;
    record.k = row.k;
    record.p = row.p;
    Unwatched display;
    // One engine thread: the sweep keeps every core busy with runs of its own.
    MakeRun(record, plan.mode, seed, plan.maxSteps.value_or(std::numeric_limits<std::int64_t>::max()), 1, display);
    return {record.Nrec.load(), record.Nrep.load()};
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
    row.rerequestsTheory = blocks * (1 / intact - 1);
    row.rerequestsSd = std::sqrt(blocks * (1 - intact)) / intact;
    row.throughputTheory = TheoreticalThroughput(k, intact);
    row.kOpt = OptimalDataLength(row.q);
    return row;
}

Measurement Measure(const SweepRow& row, const RunCounts* runs)
{
    std::vector<double> delivered, rerequests, throughputs;
    bool complete = true;
    for (const RunCounts* run = runs; run != runs + row.runs; ++run) {
        delivered.push_back(run->delivered);
        rerequests.push_back(static_cast<double>(run->rerequests));
        throughputs.push_back(Throughput(row.k, delivered.back(), rerequests.back()));
        complete = complete && run->delivered == row.blocks;
    }
    Measurement measured;
    measured.delivered = Mean(delivered);
    measured.rerequests = Mean(rerequests);
    measured.throughput = Throughput(row.k, measured.delivered, measured.rerequests);
    measured.throughputError = StandardError(throughputs);
    const double meanSd = row.rerequestsSd / std::sqrt(static_cast<double>(row.runs));
    const double deviation = measured.rerequests - row.rerequestsTheory;
    // With P = 1 the theory has no spread, and any deviation at all is infinitely far off.
    if (complete && std::isfinite(meanSd))
        measured.z = meanSd > 0 ? deviation / meanSd : deviation == 0 ? 0 : std::copysign(HUGE_VAL, deviation);
    return measured;
}

// Runs task(i) for i from 0 to count - 1 on `jobs` threads, reporting progress meanwhile.
template <typename Task>
void Spread(std::size_t count, unsigned jobs, const SweepProgress& progress, Task task)
{
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex mutex;
    std::condition_variable finished;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < count;) {
            task(i);
            if (++done == count) {
                const std::lock_guard lock(mutex);
                finished.notify_all();
            }
        }
    };
    const auto report = [&progress, count](std::size_t runsDone) {
        progress(static_cast<std::int64_t>(runsDone), static_cast<std::int64_t>(count));
    };
    {
        std::vector<std::jthread> workers;
        for (std::size_t j = 0; j < std::min<std::size_t>(jobs, count); ++j)
            workers.emplace_back(work);
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(250), [&] { return done == count; }))
            report(done);
    }
    report(count);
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
    const std::int64_t draws = sim::DrawCount(k);
    return draws == 0 ? 1.0 : std::exp(static_cast<double>(draws) * std::log1p(-q));
}

double Throughput(std::int32_t k, double delivered, double rerequests)
{
    const double data = std::max(k, 0);
    return data * delivered / ((data + 6) * (delivered + rerequests));
}

double TheoreticalThroughput(std::int32_t k, double intact)
{
    const double data = std::max(k, 0);
    return data / (data + 6) * intact;
}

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

std::vector<SweepRow> RunSweep(const SweepPlan& plan, const SweepProgress& progress)
{
    std::vector<SweepRow> rows;
    std::vector<std::size_t> measured; // the rows that are run
    for (std::int32_t k : plan.ks) {
        for (std::int32_t p : plan.ps) {
            rows.push_back(TheoryRow(plan, k, p));
            // Unbounded runs end only where blocks are delivered, and with a P that a double
            // still holds: below about 1e-308 it rounds to 0, and no run would see a receipt.
            const bool ends = !sim::NeverDelivers(plan.mode, k, p) && std::isfinite(rows.back().rerequestsTheory);
            if (plan.maxSteps || ends)
                measured.push_back(rows.size() - 1);
        }
    }
    const auto runs = static_cast<std::size_t>(plan.runs);
    std::vector<RunCounts> counts(measured.size() * runs);
    Spread(counts.size(), plan.jobs, progress, [&](std::size_t task) {
        // Run r is seeded seed + r, wrapping: only the low 32 bits reach the generator anyway.
        const auto seed = static_cast<std::int64_t>(static_cast<std::uint64_t>(plan.seed) + task % runs);
        counts[task] = MakeSweepRun(plan, rows[measured[task / runs]], seed);
    });
    for (std::size_t i = 0; i < measured.size(); ++i)
        rows[measured[i]].measured = Measure(rows[measured[i]], &counts[i * runs]);
    return rows;
}

} // namespace batch
