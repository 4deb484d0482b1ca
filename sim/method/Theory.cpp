// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/method/Theory.h"

#include "sim/base/Convert.h"
#include "sim/method/Optimum.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// h for blocks of data length k; k below 0 counts as 0, as the throughput takes it.
std::int64_t Lag(std::int32_t k, std::int64_t delay)
{
    return LineTiming::For(std::max(k, 0), delay).lag;
}

// Transmissions per try of a block: goback's try also sends the h blocks that B drops while the
// re-request travels back, 1 + h(1 - P) on average.
double TriesPerTransmission(Method method, std::int64_t lag, double intact)
{
    return method == Method::GoBack ? 1 + static_cast<double>(lag) * (1 - intact) : 1;
}

} // namespace

double Throughput(std::int32_t k, double delivered, double rerequests)
{
    const double data = std::max(k, 0);
    return data * delivered / ((data + kFraming) * (delivered + rerequests));
}

double MeasuredThroughput(const MethodRunParameters& run, const CountsMeasured& counts)
{
    // There, and only there, a run's time is (k + 6) character times for each block delivered or
    // asked for again.
    if (run.delay == 0 && run.mechanics.Ideal())
        return Throughput(run.k, counts.delivered, counts.rerequests);
    return std::max(run.k, 0) * (counts.delivered - counts.misdelivered) / counts.time;
}

std::optional<double> DeviationInSds(double measured, double expected, double sd)
{
    if (!std::isfinite(sd))
        return std::nullopt;
    const double deviation = measured - expected;
    return sd > 0 ? deviation / sd : deviation == 0 ? 0 : std::copysign(HUGE_VAL, deviation);
}

double MethodThroughput(Method method, std::int32_t k, double intact, std::int64_t delay)
{
    const double data = std::max(k, 0);
    const double length = data + kFraming;
    // The line's time per try: each try of a block is delivered with probability P.
    double tryTime = length;
    if (method == Method::Wait)
        tryTime += static_cast<double>(delay);
    else if (method == Method::GoBack)
        tryTime *= TriesPerTransmission(method, Lag(k, delay), intact);
    return data / tryTime * intact;
}

double TheoreticalThroughput(std::int32_t k, double intact)
{
    return MethodThroughput(Method::Wait, k, intact, 0);
}

std::optional<std::int32_t> OptimalDataLength(double q)
{
    return OptimalDataLength(Method::Wait, q, 0);
}

std::optional<std::int32_t> OptimalDataLength(Method method, double q, std::int64_t delay)
{
    if (q >= 1)
        return std::nullopt;
    if (q <= 0)
        return kMaxDataLength; // every method's throughput grows with k without end
    const double rate = -std::log1p(-q);
    switch (method) {
    case Method::Wait:
        return ConcaveOptimum(rate, kFraming + static_cast<double>(delay));
    case Method::GoBack:
        return delay == 0 ? ConcaveOptimum(rate, kFraming) : ScannedOptimum(q, [q, delay](std::int32_t k) {
            return MethodThroughput(Method::GoBack, k, IntactShare(q, k), delay);
        });
    case Method::Selective:
        break;
    }
    return ConcaveOptimum(rate, kFraming);
}

double ExpectedDiscards(std::int64_t lag, std::int64_t blocks, double intact)
{
    // Each corrupted try of block e (from 1) drops the min(h, N - e) blocks A sends after it
    // before it learns: summed over the blocks, h(h - 1)/2 + (N - h)h = hN - h(h + 1)/2 for N >= h,
    // N(N - 1)/2 below.
    const auto h = static_cast<double>(lag);
    const auto n = static_cast<double>(blocks);
    const double dropped = blocks >= lag ? h * n - h * (h + 1) / 2 : n * (n - 1) / 2;
    return dropped == 0 ? 0 : dropped * (1 - intact) / intact;
}

double ExpectedTransmissions(Method method, Mode mode, std::int32_t k, std::int32_t p, std::int64_t blocks,
                             std::int64_t delay)
{
    if (blocks <= 0)
        return 0;
    const double intact = IntactShare(CorruptionShare(mode, p).Value(), k);
    const double discards = method == Method::GoBack ? ExpectedDiscards(Lag(k, delay), blocks, intact) : 0;
    return static_cast<double>(blocks) / intact + discards;
}

double ExpectedSteps(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    return ExpectedTransmissions(Method::Wait, mode, k, p, blocks, 0);
}

bool ZReadsAsNormal(std::int64_t blocks, double intact)
{
    return static_cast<double>(blocks) * (1 - intact) >= kNormalZFrom;
}

TheoryFigures Theory(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method, std::int64_t delay)
{
    TheoryFigures figures;
    figures.q = CorruptionShare(mode, p).Value();
    figures.intact = IntactShare(figures.q, k);
    figures.length = DrawCount(k);
    figures.lag = Lag(k, delay);
    figures.throughput = MethodThroughput(method, k, figures.intact, delay);
    figures.kOpt = OptimalDataLength(method, figures.q, delay);
    if (blocks <= 0)
        return figures; // nothing to deliver: no tries, no time
    const double intact = figures.intact;
    const double n = blocks;
    figures.rerequests = n * (1 / intact - 1);
    figures.rerequestsSd = std::sqrt(n * (1 - intact)) / intact;
    figures.zNormal = ZReadsAsNormal(blocks, intact);
    if (method == Method::GoBack)
        figures.discarded = ExpectedDiscards(figures.lag, blocks, intact);
    figures.sent = n / intact + figures.discarded;
    const auto length = static_cast<double>(figures.length);
    const auto round = static_cast<double>(delay);
    // Wait spends L + R a try; go-back's last slot is N - 1 + (1 + h)X on, for X re-requests, and
    // its time that slot's end and the answer's round trip. Selective's end has idle slots that
    // depend on where its last failures fall: no closed form.
    if (method == Method::Wait)
        figures.time = figures.sent * (length + round);
    else if (method == Method::GoBack)
        figures.time = length * (n + static_cast<double>(1 + figures.lag) * figures.rerequests) + round;
    return figures;
}

} // namespace sim
