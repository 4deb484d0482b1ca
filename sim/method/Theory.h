// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theory of the three decision-feedback methods (Method.h), for each mode's own corruption
// rule and any round trip R.
//
// One drawn character is corrupted with probability q, a block of L = k + 6 drawn characters
// arrives intact with P = (1 - q)^L, so delivering N blocks takes a geometric number of tries
// per block, whatever the method: N(1/P - 1) re-requests on average, with standard deviation
// sqrt(N(1 - P))/P. What the methods differ in is the line's time per try: L + R for wait, which
// waits for every answer; L for selective, which keeps the line busy; and for goback L(1 + h(1 -
// P)), since every re-request costs the h blocks sent while it travels back (h = ceil(R / L)).

#include "sim/channel/Odds.h"
#include "sim/channel/Rule.h"
#include "sim/method/Method.h"
#include "sim/method/RunParameters.h"

#include <cstdint>
#include <optional>
#include <variant>

namespace sim {

// The share of transmitted characters that are delivered data, for `delivered` blocks that took
// `rerequests` repeats; a block of k <= 0 carries no data and is 6 characters long. With R = 0
// every method's time is (k + 6) character times a transmission, so this is also its
// throughput in data characters per character time.
double Throughput(std::int32_t k, double delivered, double rerequests);

// What a measured throughput is made of: a run's counts, or their means over several runs.
struct CountsMeasured {
    double delivered = 0; // misdelivered ones included
    double rerequests = 0;
    double misdelivered = 0;
    double time = 0; // in character times
};

// The throughput a run of `run` measured, in data characters per character time: k times the
// blocks delivered rightly over the time, k·(delivered - misdelivered) / time; on the ideal line
// at R = 0, Throughput of its counts, as the window's method always had it, to the last digit.
// NaN when no block was sent.
double MeasuredThroughput(const MethodRunParameters& run, const CountsMeasured& counts);

// How far `measured` lies from the theory's `expected`, in its standard deviations `sd`; with no
// spread at all any deviation is infinitely far. None when the spread is not known (infinite).
std::optional<double> DeviationInSds(double measured, double expected, double sd);

// The long-run throughput η in data characters per character time of `method` with round trip
// `delay`, for blocks of data length k (k >= 0 when the delay is not 0) that arrive intact with
// probability `intact`: k·P / (L + R), k·P / (L(1 + h(1 - P))) or k·P / L. With R = 0 all three
// are TheoreticalThroughput, to the last bit.
double MethodThroughput(Method method, std::int32_t k, double intact, std::int64_t delay);
double TheoreticalThroughput(std::int32_t k, double intact);

// The k from 1 to the window's largest that maximises the theoretical throughput, the smallest
// one on a tie; none when q = 1 and nothing is ever delivered. Over whole k for goback, whose
// throughput jumps where h does. With R = 0 every method's is the window's OptimalDataLength(q).
std::optional<std::int32_t> OptimalDataLength(double q);
std::optional<std::int32_t> OptimalDataLength(Method method, double q, std::int64_t delay);

// The blocks that go-back's receiver drops in a run of `blocks` blocks, on average: each
// corrupted try of a block drops the blocks A sends after it before the re-request reaches it,
// h of them but fewer near the run's end, (1 - P)/P·(hN - h(h + 1)/2) for N >= h.
double ExpectedDiscards(std::int64_t lag, std::int64_t blocks, double intact);

// The transmissions that delivering `blocks` blocks takes on average: blocks / P, and for goback
// its discards too; infinite when P is 0 or too small for a double. ExpectedSteps is the window's
// method: its exchange steps.
double ExpectedTransmissions(Method method, Mode mode, std::int32_t k, std::int32_t p, std::int64_t blocks,
                             std::int64_t delay);
double ExpectedSteps(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks);

// z, the deviation of a run's re-requests from their mean in standard deviations, reads as a
// standard normal deviate (|z| > 3 about 3 times in 1000) only when there are enough
// re-requests to expect: N(1 - P) >= kNormalZFrom. Below, the re-requests' distribution is
// skewed, and |z| > 3 comes far more often: some 7 times at one re-request to expect, some 30
// times at a tenth of one.
inline constexpr double kNormalZFrom = 25;
bool ZReadsAsNormal(std::int64_t blocks, double intact);

// A long-run throughput that is the textbook's approximation where the model has no closed form:
// a type of its own, so that no view can show it as the exact value.
struct ApproximateThroughput {
    double value = 0;
    friend bool operator==(const ApproximateThroughput&, const ApproximateThroughput&) = default;
};

// What the theory expects of a run that delivers N blocks. A figure the model does not derive
// for the run's settings is NaN (a view shows no value).
struct TheoryFigures {
    double q = 0;
    double intact = 1;                                // P
    std::int64_t length = 0;                          // L
    std::int64_t lag = 0;                             // h
    double throughput = 0;                            // the method's exact η, in the long run
    std::optional<ApproximateThroughput> approximate; // where there is no exact one
    std::optional<std::int32_t> kOpt;                 // the best k for this q, method and delay
    double rerequests = 0;                            // the mean for N blocks; infinite when P = 0
    double rerequestsSd = 0;
    bool zNormal = false;       // ZReadsAsNormal
    double sent = 0;            // transmissions, the mean
    double discarded = 0;       // goback's, the mean
    double misdelivered = 0;    // the mean
    std::optional<double> time; // the run's time, the mean, where it has a closed form
};

// The figures of a run of `blocks` blocks of data length k in `mode` with parameter p, by
// `method` with round trip `delay` on the ideal line; every one is exact for a finite run but the
// long-run η.
TheoryFigures Theory(Mode mode, std::int32_t k, std::int32_t p, std::int32_t blocks, Method method = Method::Wait,
                     std::int64_t delay = 0);
// The same with the run's mechanics (MechanicsTheory.cpp): exact where the model is (the ideal
// table where no setting holds A back; wait with lost answers; selective with lost answers, W and
// M unlimited and g >= h), the textbook's approximation of the throughput elsewhere.
TheoryFigures Theory(const MethodRunParameters& run);
// The long-run throughput of `run` alone, as Theory(run) has it without the rest of its figures
// (the best k takes a search): exact, or the textbook's approximation where the model has no
// closed form, for a curve over k that is drawn a point at a time.
std::variant<double, ApproximateThroughput> LongRunThroughput(const MethodRunParameters& run);
// The transmissions that the run takes on average; NaN where the theory has no closed form.
double ExpectedTransmissions(const MethodRunParameters& run);

} // namespace sim
