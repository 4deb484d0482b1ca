// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart beside the run: throughput against k for the three methods at one rule, p, R and
// setting of the mechanics, as the theory gives it (with each method's best k marked), exact or,
// where the model has no closed form, the textbook's approximation, each point marked which; and
// the throughput that finished runs at that setting measured. The curves are worked out once per
// setting. A method that the setting does not go with has no curve; wait, which has a window of
// one by nature, is drawn without the window.
#include "lab/core/Format.h"
#include "lab/core/Texts.h"

#include "sim/channel/Rule.h"
#include "sim/method/Mechanics.h"
#include "sim/method/Method.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace lab {

struct ChartSetting {
    sim::Mode mode = sim::Mode::Experiment;
    std::int32_t p = 99;
    std::int64_t delay = 0;
    sim::Mechanics mechanics; // no chosen faults: they belong to a run, not to the line
    friend bool operator==(const ChartSetting&, const ChartSetting&) = default;
};

struct ChartPoint {
    double k = 0;
    double throughput = 0;
    bool approximate = false;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

struct ChartSeries {
    sim::Method method = sim::Method::Wait;
    std::vector<ChartPoint> theory; // k from 1 to the chart's largest, in order
    std::optional<ChartPoint> best; // k_opt, when a block can arrive at all
    std::vector<ChartPoint> measured;
};

// The chart's throughput axis: from 0 to `top`, a whole number of round steps (sim::RoundStep)
// above everything the chart shows, and the decimals that its labels need.
struct ThroughputAxis {
    double top = 1;
    double step = 0.2;
    int decimals = 1;
};

// At most this many points on a curve; past it the ks are spread evenly on a log scale.
inline constexpr std::size_t kCurvePoints = 400;

class Chart {
public:
    // Follows the inputs: a new setting draws its curves, and keeps the points measured at it.
    void Follow(const ChartSetting& setting);
    void AddMeasured(const ChartSetting& setting, sim::Method method, std::int32_t k, double throughput,
                     std::int64_t blocks);
    const ChartSetting& Setting() const noexcept { return setting_; }
    const std::array<ChartSeries, 3>& Series() const noexcept { return series_; }
    std::int32_t LargestK() const noexcept { return largestK_; }
    double LargestThroughput() const noexcept;
    // The axis in at most `mostSteps` steps.
    ThroughputAxis Axis(int mostSteps) const;
    // The Ns of the runs measured at the chart's setting, in the order they ran, each once.
    std::vector<std::int64_t> MeasuredBlocks() const;

private:
    struct Measured {
        ChartSetting setting;
        sim::Method method;
        ChartPoint point;
        std::int64_t blocks;
    };
    void Draw();

    bool drawn_ = false;
    ChartSetting setting_;
    std::array<ChartSeries, 3> series_;
    std::int32_t largestK_ = 1;
    std::vector<Measured> measured_;
};

// The chart's title, for a file that carries the chart away: what it shows (the rule, p with its
// bit error probability, R) and, when finished runs measured points there, their N; the parts
// are put side by side.
std::vector<Message> ChartTitle(const Chart& chart, Language language);

// The ks the curves are drawn at: every k up to `largest` when they are few, else whole ks
// spread on a log scale, always with 1, `largest` and the given `also` (the best ks) among them.
std::vector<std::int32_t> CurveKs(std::int32_t largest, const std::vector<std::int32_t>& also);

} // namespace lab
