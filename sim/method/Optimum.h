// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The best k of a throughput curve: where the curve is smooth and concave in log, by its
// stationary point; where it jumps (with h, with a window), by a scan that stops where it must.

#include "sim/base/Convert.h"
#include "sim/channel/Framing.h"
#include "sim/channel/Odds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sim {

// The k from 1 to the window's largest that maximises k / (k + c) · (1 - q)^(k + 6), with
// rate = -log(1 - q) > 0 and c >= 6, the smallest one on a tie. Its logarithm
// log k - log(k + c) - (k + 6)·rate is concave in k (the second derivative -1/k² + 1/(k + c)² is
// negative), its derivative is 0 at the root of k² + c·k - c/rate below, and so the whole-k
// optimum is next to that root; the two neighbours either side of its floor cover the rounding.
inline std::int32_t ConcaveOptimum(double rate, double c)
{
    const double real = -c / 2 + std::sqrt(c * c / 4 + c / rate);
    const auto logThroughput = [rate, c](double k) { return std::log(k) - std::log(k + c) - (k + kFraming) * rate; };
    const double largest = kMaxDataLength;
    const double lower = std::clamp(std::floor(real), 1.0, largest);
    double best = std::max(lower - 1, 1.0);
    for (const double k : {lower, std::min(lower + 1, largest)}) {
        if (logThroughput(k) > logThroughput(best))
            best = k;
    }
    return static_cast<std::int32_t>(best);
}

// Where no closed form finds the optimum, a scan goes up from k = 1 and stops once a bound that
// the throughput never exceeds, k·P / (L + c) for a c >= 0, has fallen below the best found: from
// its own optimum on it only falls. For every method c = 0 bounds it, the ideal selective's (a
// try takes L character times at least, and an answer or a window only adds to that); for wait
// c = R does, since its every try waits for an answer or a timer no shorter. The margin is far
// above the rounding of either figure.
template <class ThroughputAt>
std::int32_t ScannedOptimum(double q, ThroughputAt throughputAt, double boundsWait = 0)
{
    const std::int32_t peak = ConcaveOptimum(-std::log1p(-q), kFraming + boundsWait);
    std::int32_t best = 1;
    double bestValue = throughputAt(1);
    for (std::int32_t k = 2; k <= kMaxDataLength; ++k) {
        const double bound =
            static_cast<double>(k) / (static_cast<double>(DrawCount(k)) + boundsWait) * IntactShare(q, k);
        if (k > peak && bound < bestValue * (1 - 1e-9))
            break;
        const double value = throughputAt(k);
        if (value > bestValue) {
            best = k;
            bestValue = value;
        }
    }
    return best;
}

} // namespace sim
