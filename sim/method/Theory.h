#pragma once
// The theory of the window's method, stop-and-wait, for each mode's own corruption rule.
//
// One drawn character is corrupted with probability q, a block of n = k + 6 drawn characters
// arrives intact with P = (1 - q)^n, so delivering N blocks takes a geometric number of tries
// per block: N(1/P - 1) re-requests on average, with standard deviation sqrt(N(1 - P))/P.

#include "sim/method/Exchange.h"

#include <cstdint>
#include <optional>

namespace sim {

// Of `values` equally likely draws, `hits` corrupt their character.
struct HitShare {
    std::int64_t hits = 0;
    std::int64_t values = 1;

    double Value() const noexcept { return static_cast<double>(hits) / static_cast<double>(values); }
};

// q as the mode's step applies it: experiment mode over the remainders 0 to |p + 1| - 1 (the
// value 0 alone when p + 1 is 0), demonstration mode over the 32768 Rand15 values.
HitShare CorruptionShare(Mode mode, std::int32_t p);

// P, the probability that a block of data length k arrives intact.
double IntactShare(double q, std::int32_t k);

// The share of transmitted characters that are delivered data, for `delivered` blocks that took
// `rerequests` repeats; a block of k <= 0 carries no data and is 6 characters long.
double Throughput(std::int32_t k, double delivered, double rerequests);
double TheoreticalThroughput(std::int32_t k, double intact);

// The k from 1 to the window's largest that maximises the theoretical throughput, the smallest
// one on a tie; none when q = 1 and nothing is ever delivered.
std::optional<std::int32_t> OptimalDataLength(double q);

// The exchange steps that delivering `blocks` blocks takes on average: blocks / P, infinite when
// P is 0 or too small for a double.
double ExpectedSteps(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

// What the theory expects of a run that delivers N blocks.
struct TheoryFigures {
    double q = 0;
    double rerequests = 0; // the mean; infinite when P = 0
    double rerequestsSd = 0;
    double throughput = 0;
    std::optional<std::int32_t> kOpt; // the best k for this q
};

// The figures of a run of `blocks` blocks of data length k in `mode` with parameter p.
TheoryFigures Theory(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

} // namespace sim
