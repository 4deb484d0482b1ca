// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's runs, spread over threads. Each row keeps sums of its runs, not the runs
// themselves, so a sweep holds the same memory for ten runs of a row as for two billion. The
// sums are exact (integers, and the throughputs in fixed point), so the order in which threads
// add their runs changes nothing and the rows are the same for any number of jobs.

#include "tools/sweep/Sweep.h"

#include "sim/engine/MethodRun.h"
#include "sim/method/Theory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>

namespace sweep {
namespace {

// One run of a row on one engine thread: the sweep keeps every core busy with runs of its own. A
// sweep that ends early, on an output error say, does not wait for its runs in flight, which
// may be hours from their end.
sim::MethodCounts MakeSweepRun(const SweepPlan& plan, const SweepRow& row, std::int64_t seed,
                               const std::stop_token& stop)
{
    std::atomic<bool> halted{false};
    const std::stop_callback halt(stop, [&halted] { halted.store(true); });
    sim::RunWatch watch;
    watch.stop = &halted;
    return sim::RunMethod(row.Parameters(seed, plan.maxSteps), watch, {.threads = 1}).counts;
}

// A throughput, from 0 to 1, in units of 2^-60: two billion of them still fit in the sums.
constexpr long double kUnit = 0x1p60L;

struct RowSums {
    std::int64_t runs = 0;
    std::int64_t delivered = 0; // each run's delivered blocks fit in 32 bits
    __int128 rerequests = 0;    // each run's counts and time fit in 64 bits
    __int128 sent = 0;
    __int128 discarded = 0;
    __int128 time = 0;
    __int128 misdelivered = 0;
    __int128 lost = 0;
    __int128 timeouts = 0;
    unsigned __int128 throughput = 0;
    unsigned __int128 squares = 0;
    bool complete = true; // every run delivered its N blocks

    void AddRun(const sim::MethodCounts& counts, const SweepRow& row)
    {
        ++runs;
        delivered += counts.delivered;
        rerequests += counts.rerequests;
        sent += counts.sent;
        discarded += counts.discarded;
        time += counts.time;
        misdelivered += counts.misdelivered;
        lost += counts.lost;
        timeouts += counts.timeouts;
        const long double share = sim::MeasuredThroughput(row.Parameters(),
                                                          {.delivered = static_cast<double>(counts.delivered),
                                                           .rerequests = static_cast<double>(counts.rerequests),
                                                           .misdelivered = static_cast<double>(counts.misdelivered),
                                                           .time = static_cast<double>(counts.time)});
        if (std::isfinite(share)) { // a run with no step has no throughput
            throughput += static_cast<std::uint64_t>(std::llround(share * kUnit));
            squares += static_cast<std::uint64_t>(std::llround(share * share * kUnit));
        }
        complete = complete && counts.delivered == row.blocks;
    }

    void Add(const RowSums& other)
    {
        runs += other.runs;
        delivered += other.delivered;
        rerequests += other.rerequests;
        sent += other.sent;
        discarded += other.discarded;
        time += other.time;
        misdelivered += other.misdelivered;
        lost += other.lost;
        timeouts += other.timeouts;
        throughput += other.throughput;
        squares += other.squares;
        complete = complete && other.complete;
    }

    double StandardError() const
    {
        if (runs < 2)
            return 0;
        const auto n = static_cast<long double>(runs);
        const long double sum = static_cast<long double>(throughput) / kUnit;
        const long double variance = (static_cast<long double>(squares) / kUnit - sum * sum / n) / (n - 1);
        return static_cast<double>(std::sqrt(std::max(variance, 0.0L) / n));
    }
};

Measurement Measure(const SweepRow& row, const RowSums& sums)
{
    const auto runs = static_cast<double>(sums.runs);
    Measurement measured;
    measured.delivered = static_cast<double>(sums.delivered) / runs;
    measured.rerequests = static_cast<double>(sums.rerequests) / runs;
    measured.sent = static_cast<double>(sums.sent) / runs;
    measured.discarded = static_cast<double>(sums.discarded) / runs;
    measured.time = static_cast<double>(sums.time) / runs;
    measured.misdelivered = static_cast<double>(sums.misdelivered) / runs;
    measured.lost = static_cast<double>(sums.lost) / runs;
    measured.timeouts = static_cast<double>(sums.timeouts) / runs;
    measured.throughput = sim::MeasuredThroughput(row.Parameters(),
                                                  {.delivered = measured.delivered,
                                                   .rerequests = measured.rerequests,
                                                   .misdelivered = measured.misdelivered,
                                                   .time = measured.time});
    measured.throughputError = sums.StandardError();
    if (sums.complete)
        measured.z =
            sim::DeviationInSds(measured.rerequests, row.theory.rerequests, row.theory.rerequestsSd / std::sqrt(runs));
    return measured;
}

// The runs of the rows that are run, numbered row by row; the threads take them in that order,
// so the rows finish nearly in order too.
class SweepWork {
public:
    SweepWork(const SweepPlan& plan, const std::vector<SweepRow>& rows, std::vector<std::size_t> measured)
        : plan_(plan),
          rows_(rows),
          measured_(std::move(measured)),
          sums_(measured_.size()),
          runs_(static_cast<std::uint64_t>(plan.runs)),
          total_(measured_.size() * runs_)
    {
    }

    std::uint64_t Total() const noexcept { return total_; }
    std::uint64_t Done() const noexcept { return done_.load(); }

    // A thread's share: runs until none is left, the sweep fails or `stop` asks it to end.
    void Work(const std::stop_token& stop)
    {
        try {
            RowSums local;
            std::size_t row = 0;
            for (std::uint64_t task; !stop.stop_requested() && !failed_.load() && (task = next_++) < total_;) {
                if (task / runs_ != row && local.runs > 0)
                    Merge(row, local);
                row = static_cast<std::size_t>(task / runs_);
                // The row's place among all planned rows, not among those run: a seed never depends on
                // which other rows --max-steps lets run.
                const std::int64_t seed = RunSeed(plan_, measured_[row], task % runs_);
                const sim::MethodCounts counts = MakeSweepRun(plan_, rows_[measured_[row]], seed, stop);
                if (stop.stop_requested())
                    break; // the run was cut short, and its counts mean nothing
                local.AddRun(counts, rows_[measured_[row]]);
                ++done_;
                if (local.runs >= kRunsPerMerge)
                    Merge(row, local);
            }
            if (local.runs > 0)
                Merge(row, local);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            failed_ = true;
            changed_.notify_all();
        }
    }

    // Waits until measured row `i` has all its runs or the sweep failed, reporting progress
    // meanwhile; the row's sums, or none after a failure.
    std::optional<RowSums> Wait(std::size_t i, const SweepProgress& progress)
    {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, std::chrono::milliseconds(250), [&] { return Ready(i); })) {
            lock.unlock();
            progress(static_cast<std::int64_t>(Done()), static_cast<std::int64_t>(total_));
            lock.lock();
        }
        if (failed_)
            return std::nullopt;
        return sums_[i];
    }

    void RethrowFailure()
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    static constexpr std::int64_t kRunsPerMerge = 256;

    bool Ready(std::size_t i) const { return failed_ || sums_[i].runs == plan_.runs; }

    void Merge(std::size_t row, RowSums& local)
    {
        const std::lock_guard lock(mutex_);
        sums_[row].Add(local);
        local = RowSums();
        if (sums_[row].runs == plan_.runs)
            changed_.notify_all();
    }

    const SweepPlan& plan_;
    const std::vector<SweepRow>& rows_;
    const std::vector<std::size_t> measured_;
    std::vector<RowSums> sums_; // by measured row, under mutex_
    const std::uint64_t runs_;
    const std::uint64_t total_;
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
};

// The threads for `work`: --jobs, but never more than there are runs or cores, since more
// would only share the same cores. When the system refuses a thread the sweep goes on with
// those it has, and fails only when it has none.
std::vector<std::jthread> StartThreads(SweepWork& work, unsigned jobs)
{
    const std::uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t wanted = std::min({std::uint64_t{jobs}, cores, work.Total()});
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(wanted));
    for (std::uint64_t j = 0; j < wanted; ++j) {
        try {
            threads.emplace_back([&work](const std::stop_token& stop) { work.Work(stop); });
        } catch (const std::system_error& error) {
            if (threads.empty())
                throw std::runtime_error(std::string("cannot start a thread for the runs: ") + error.what());
            break;
        }
    }
    return threads;
}

} // namespace

std::vector<SweepRow> RunSweep(const SweepPlan& plan, const SweepProgress& progress, const SweepRowDone& rowDone)
{
    std::vector<SweepRow> rows = PlannedRows(plan);
    std::vector<std::size_t> measured; // the rows that are run
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (IsRun(plan, rows[i]))
            measured.push_back(i);
    }
    SweepWork work(plan, rows, measured);
    {
        // Leaving this scope, by the end or by an exception, stops the threads and joins them.
        std::vector<std::jthread> threads = StartThreads(work, plan.jobs);
        std::size_t next = 0; // the next measured row
        for (SweepRow& row : rows) {
            if (next < measured.size() && &row == &rows[measured[next]]) {
                const std::optional<RowSums> sums = work.Wait(next++, progress);
                if (!sums)
                    break;
                row.measured = Measure(row, *sums);
            }
            rowDone(row);
        }
    }
    work.RethrowFailure();
    progress(static_cast<std::int64_t>(work.Total()), static_cast<std::int64_t>(work.Total()));
    return rows;
}

} // namespace sweep
