// SPDX-License-Identifier: GPL-3.0-or-later
// The theory of a run with the protocol's mechanics. Where no setting holds A back the ideal
// line's theory holds as it is; with lost answers it holds for wait (both answers name the next
// block, so any that arrives tells A once its block is delivered) and for selective with
// unlimited window and numbers (A learns a delivery only from an intact receipt of an intact
// copy). Elsewhere the long-run throughput has no closed form here, and the textbook's
// approximation with w = min(W, h + 1) stands in for it, typed as such.
#include "sim/method/Optimum.h"
#include "sim/method/Theory.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {
namespace {

constexpr double kNotDerived = std::numeric_limits<double>::quiet_NaN();

// What the theory uses of a run's line and settings at data length k.
struct Line {
    double intact = 1;  // P
    double answers = 1; // Pa, the chance that an answer crosses the return line
    double length = 0;  // L
    double delay = 0;   // R
    std::int64_t lag = 0;
    std::optional<double> timer;       // T
    std::optional<std::int64_t> slots; // g = ceil(T / L)
    std::int64_t window = 0;           // 0: unlimited
    std::int64_t modulo = 0;
    bool lossy = false;

    Line(const MethodRunParameters& run, std::int32_t k, double q, double qa)
        : intact(IntactShare(q, k)),
          answers(run.mechanics.answerP ? IntactShare(qa, 0) : 1),
          length(static_cast<double>(DrawCount(k))),
          delay(static_cast<double>(run.delay)),
          lag(LineTiming::For(std::max(k, 0), run.delay).lag),
          window(run.mechanics.window.value_or(0)),
          modulo(run.mechanics.modulo.value_or(0)),
          lossy(run.mechanics.answerP.has_value())
    {
        if (run.mechanics.timer) {
            timer = static_cast<double>(*run.mechanics.timer);
            const std::int64_t l = DrawCount(k);
            slots = (*run.mechanics.timer + l - 1) / l;
        }
    }

    // A timer that runs out before its answer can arrive sends copies of its own.
    bool TimerWaits() const noexcept { return !slots || *slots >= lag; }
};

enum class Regime : std::uint8_t { Ideal, WaitLossy, WaitLossyOneName, SelectiveLossy, Approximate };

Regime RegimeOf(Method method, const Line& line)
{
    switch (method) {
    case Method::Wait:
        // Without losses every answer comes by R <= T: the numbers and the timer change nothing.
        if (!line.lossy)
            return Regime::Ideal;
        return line.modulo == 1 ? Regime::WaitLossyOneName : Regime::WaitLossy;
    case Method::GoBack: {
        // A window and numbers of h + 1 never hold A back.
        const auto covers = [&line](std::int64_t setting) { return setting == 0 || setting >= line.lag + 1; };
        return !line.lossy && covers(line.window) && covers(line.modulo) && line.TimerWaits() ? Regime::Ideal
                                                                                              : Regime::Approximate;
    }
    case Method::Selective:
        if (line.window != 0 || line.modulo != 0 || !line.TimerWaits())
            return Regime::Approximate;
        return line.lossy ? Regime::SelectiveLossy : Regime::Ideal;
    }
    return Regime::Approximate;
}

// The textbook's long-run throughput where the model has none, with w = min(W, h + 1).
double Approximation(Method method, const Line& line, std::int32_t k)
{
    const double h = static_cast<double>(line.lag);
    const double w = line.window == 0 ? h + 1 : std::min(static_cast<double>(line.window), h + 1);
    const double p = line.intact;
    const double share = method == Method::GoBack ? w * p / ((h + 1) * (p + w * (1 - p))) : w * p / (h + 1);
    return static_cast<double>(std::max(k, 0)) / line.length * share;
}

// Per block of A's, in the regimes with lost answers: tries, time, re-requests, copies taken as new.
struct PerBlock {
    double tries = 0;
    double time = 0;
    double rerequests = 0;
    double misdelivered = 0;
};

// (1 - x) / x, which is 0 for x = 1 whatever the other factor.
double Odds(double x)
{
    return x >= 1 ? 0 : (1 - x) / x;
}

PerBlock Lossy(Regime regime, const Line& line)
{
    const double p = line.intact;
    const double pa = line.answers;
    const double l = line.length;
    const double r = line.delay;
    const double t = line.timer.value_or(0);
    PerBlock block;
    switch (regime) {
    case Regime::WaitLossy:
        // Until it arrives intact, each try costs L and its answer's R, or the timer's T when the
        // answer is lost; once delivered, any answer that arrives tells A.
        block.tries = 1 / p + 1 / pa - 1;
        block.time = Odds(p) * (l + pa * r + (1 - pa) * t) + Odds(pa) * (l + t) + l + r;
        block.rerequests = Odds(p) + (p >= 1 ? 0 : (1 - p) * Odds(pa));
        break;
    case Regime::WaitLossyOneName:
        // A moves on only when an intact block's receipt arrives; B takes every intact block as new.
        block.tries = 1 / (p * pa);
        block.time = (l + pa * r + (1 - pa) * t) * block.tries;
        block.rerequests = (1 - p) * block.tries;
        block.misdelivered = Odds(pa);
        break;
    case Regime::SelectiveLossy:
        // Every slot carries a transmission; a delivery is known from an intact receipt of an
        // intact copy only, since a re-request names the block itself.
        block.tries = 1 / (p * pa);
        block.time = kNotDerived;
        block.rerequests = (1 - p) * block.tries;
        break;
    case Regime::Ideal:
    case Regime::Approximate:
        break;
    }
    return block;
}

// qa, the share of an answer's draws that corrupt: none on the ideal return line.
double AnswersCorruptionShare(const MethodRunParameters& run)
{
    return run.mechanics.answerP ? CorruptionShare(run.mode, *run.mechanics.answerP).Value() : 0;
}

// The exact long-run throughput where there is one, else the approximation: what k_opt follows.
double ThroughputHolding(const MethodRunParameters& run, std::int32_t k, double q, double qa)
{
    const Line line(run, k, q, qa);
    const Regime regime = RegimeOf(run.method, line);
    switch (regime) {
    case Regime::Ideal:
        return MethodThroughput(run.method, k, line.intact, run.delay);
    case Regime::Approximate:
        return Approximation(run.method, line, k);
    case Regime::SelectiveLossy:
        return static_cast<double>(std::max(k, 0)) * line.intact * line.answers / line.length;
    case Regime::WaitLossy:
    case Regime::WaitLossyOneName:
        break;
    }
    return static_cast<double>(std::max(k, 0)) / Lossy(regime, line).time;
}

} // namespace

TheoryFigures Theory(const MethodRunParameters& run)
{
    const auto blocks = static_cast<std::int32_t>(run.blocks);
    TheoryFigures figures = Theory(run.mode, run.k, run.p, blocks, run.method, run.delay);
    if (run.mechanics.Ideal())
        return figures;
    const double q = figures.q;
    const double qa = AnswersCorruptionShare(run);
    if (q < 1)
        figures.kOpt = ScannedOptimum(
            q, [&](std::int32_t k) { return ThroughputHolding(run, k, q, qa); },
            run.method == Method::Wait ? static_cast<double>(run.delay) : 0);
    const Line line(run, run.k, q, qa);
    const Regime regime = RegimeOf(run.method, line);
    if (regime == Regime::Ideal)
        return figures;
    figures.rerequestsSd = kNotDerived;
    figures.zNormal = false;
    const double n = run.blocks;
    if (regime == Regime::Approximate) {
        figures.throughput = kNotDerived;
        figures.approximate = ApproximateThroughput{Approximation(run.method, line, run.k)};
        figures.rerequests = figures.sent = figures.discarded = figures.misdelivered = kNotDerived;
        figures.time.reset();
        return figures;
    }
    const PerBlock block = Lossy(regime, line);
    figures.throughput = ThroughputHolding(run, run.k, q, qa);
    figures.rerequests = n * block.rerequests;
    figures.sent = n * block.tries;
    figures.misdelivered = n * block.misdelivered;
    // Wait drops the intact copies that follow a lost receipt; with a single name it takes them all.
    figures.discarded = regime == Regime::WaitLossy ? n * Odds(line.answers) * line.intact
        : regime == Regime::WaitLossyOneName        ? 0
                                                    : kNotDerived;
    if (std::isfinite(block.time))
        figures.time = n * block.time;
    else
        figures.time.reset();
    return figures;
}

std::variant<double, ApproximateThroughput> LongRunThroughput(const MethodRunParameters& run)
{
    const double q = CorruptionShare(run.mode, run.p).Value();
    const double qa = AnswersCorruptionShare(run);
    const double throughput = ThroughputHolding(run, run.k, q, qa);
    if (RegimeOf(run.method, Line(run, run.k, q, qa)) == Regime::Approximate)
        return ApproximateThroughput{throughput};
    return throughput;
}

double ExpectedTransmissions(const MethodRunParameters& run)
{
    if (run.mechanics.Ideal())
        return ExpectedTransmissions(run.method, run.mode, run.k, run.p, run.blocks, run.delay);
    return run.blocks <= 0 ? 0 : Theory(run).sent;
}

} // namespace sim
