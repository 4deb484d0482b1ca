#include "sim/method/Theory.h"

#include "sim/base/Convert.h"

#include <algorithm>
#include <cmath>

namespace sim {

HitShare CorruptionShare(Mode mode, std::int32_t p)
{
    const auto rule = CorruptionRule::For(mode, p);
    const std::int64_t magnitude = rule.Remainders();
    if (mode == Mode::Experiment)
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
    const std::int64_t draws = DrawCount(k);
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
        return kMaxDataLength; // the throughput grows with k without end
    // log throughput = log k - log(k + 6) - (k + 6)·rate is concave in k, its derivative is 0 at
    // the real optimum below, and so the integer optimum is one of its two neighbours.
    const double rate = -std::log1p(-q);
    const double real = -3 + std::sqrt(9 + 6 / rate);
    const auto logThroughput = [rate](double k) { return std::log(k) - std::log(k + 6) - (k + 6) * rate; };
    const double largest = kMaxDataLength;
    const double lower = std::clamp(std::floor(real), 1.0, largest);
    const double upper = std::min(lower + 1, largest);
    return static_cast<std::int32_t>(logThroughput(upper) > logThroughput(lower) ? upper : lower);
}

double ExpectedSteps(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    if (blocks <= 0)
        return 0;
    return blocks / IntactShare(CorruptionShare(mode, p).Value(), k);
}

TheoryFigures Theory(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks)
{
    TheoryFigures figures;
    figures.q = CorruptionShare(mode, p).Value();
    const double intact = IntactShare(figures.q, k);
    const double n = blocks;
    figures.rerequests = n * (1 / intact - 1);
    figures.rerequestsSd = std::sqrt(n * (1 - intact)) / intact;
    figures.throughput = TheoreticalThroughput(k, intact);
    figures.kOpt = OptimalDataLength(figures.q);
    return figures;
}

} // namespace sim
