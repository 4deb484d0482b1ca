// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/core/Chart.h"

#include "sim/base/Convert.h"
#include "sim/base/RoundStep.h"
#include "sim/channel/Correspondence.h"
#include "sim/method/RunPolicy.h"
#include "sim/method/Theory.h"

#include <algorithm>
#include <cmath>

namespace lab {

std::vector<std::int32_t> CurveKs(std::int32_t largest, const std::vector<std::int32_t>& also)
{
    std::vector<std::int32_t> ks;
    // Up to kCurvePoints, every k from 1 to largest gets a point.
    if (largest <= static_cast<std::int32_t>(kCurvePoints)) {
        for (std::int32_t k = 1; k <= largest; ++k)
            ks.push_back(k);
    } else {
        // Otherwise the points are spaced evenly on a log scale: k_i = round(largest^(i /
        // (kCurvePoints − 1))), which starts at 1 and ends near largest; small ks may round to the
        // same value.
        const double ratio = std::log(static_cast<double>(largest)) / static_cast<double>(kCurvePoints - 1);
        for (std::size_t i = 0; i < kCurvePoints; ++i)
            ks.push_back(static_cast<std::int32_t>(std::lround(std::exp(ratio * static_cast<double>(i)))));
        // Rounding through exp and log may miss largest, so the last point is set to it exactly.
        ks.back() = largest;
    }
    // The extra ks, such as each method's best, are added when they lie within 1..largest, so the
    // curves pass through them.
    for (const std::int32_t k : also)
        if (k >= 1 && k <= largest)
            ks.push_back(k);
    std::sort(ks.begin(), ks.end());
    // Sorting, then dropping repeats, removes the duplicates from rounding and from the extra ks.
    ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
    return ks;
}

void Chart::Follow(const ChartSetting& setting)
{
    // The curves are recomputed only on the first call and when the setting changes.
    if (drawn_ && setting == setting_)
        return;
    setting_ = setting;
    drawn_ = true;
    Draw();
}

namespace {

// The run that a method's curve stands for at k, or none where the setting does not go with it.
std::optional<sim::MethodRunParameters> CurveRun(const ChartSetting& setting, sim::Method method, std::int32_t k)
{
    sim::MethodRunParameters run;
    run.method = method;
    run.mode = setting.mode;
    run.p = setting.p;
    run.k = k;
    run.delay = setting.delay;
    run.blocks = 1;
    run.mechanics = setting.mechanics;
    // Stop-and-wait sends one block at a time, so any window is dropped.
    if (method == sim::Method::Wait)
        run.mechanics.window.reset();
    // A method whose settings are at fault gets no curve and no best point.
    if (sim::SettingsFaultOf(method, run.delay, run.mechanics))
        return std::nullopt;
    return run;
}

ChartPoint PointOf(sim::MethodRunParameters run, std::int32_t k)
{
    run.k = k;
    const auto throughput = sim::LongRunThroughput(run);
    // An approximate value still becomes a point, flagged so that it can be drawn apart.
    if (const auto* approximate = std::get_if<sim::ApproximateThroughput>(&throughput))
        return {static_cast<double>(k), approximate->value, true};
    return {static_cast<double>(k), std::get<double>(throughput), false};
}

} // namespace

void Chart::Draw()
{
    const double q = sim::CorruptionShare(setting_.mode, setting_.p).Value();
    std::array<std::optional<sim::MethodRunParameters>, 3> runs;
    std::array<std::optional<std::int32_t>, 3> bests;
    for (std::size_t m = 0; m < runs.size(); ++m) {
        const sim::Method method = sim::kMethods[m];
        runs[m] = CurveRun(setting_, method, 1);
        if (!runs[m])
            continue;
        // With ideal mechanics the closed-form optimum is used; otherwise the theory's kOpt.
        bests[m] = runs[m]->mechanics.Ideal() ? sim::OptimalDataLength(method, q, setting_.delay)
                                              : sim::Theory(*runs[m]).kOpt;
    }
    std::vector<std::int32_t> best;
    for (const auto& k : bests)
        if (k)
            best.push_back(*k);
    // Far enough past the best ks that the curves are seen to fall.
    const std::int32_t widest = best.empty() ? 100 : *std::max_element(best.begin(), best.end());
    // Four times the largest best k, within 30 to kMaxDataLength: best 12 gives 48, best 5 gives
    // 30, and no best gives 400. The multiplication is done in 64 bits so that it cannot overflow.
    largestK_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{widest} * 4, 30, sim::kMaxDataLength));
    const std::vector<std::int32_t> ks = CurveKs(largestK_, best);
    for (std::size_t m = 0; m < series_.size(); ++m) {
        ChartSeries& series = series_[m];
        // Each series is rebuilt from scratch; its measured points come from every stored
        // measurement whose setting matches.
        series = {};
        series.method = sim::kMethods[m];
        if (runs[m]) {
            for (const std::int32_t k : ks)
                series.theory.push_back(PointOf(*runs[m], k));
            if (bests[m])
                series.best = PointOf(*runs[m], *bests[m]);
        }
        for (const Measured& measured : measured_)
            if (measured.setting == setting_ && measured.method == series.method)
                series.measured.push_back(measured.point);
    }
}

void Chart::AddMeasured(const ChartSetting& setting, sim::Method method, std::int32_t k, double throughput,
                        std::int64_t blocks)
{
    const ChartPoint point{static_cast<double>(k), throughput};
    measured_.push_back({setting, method, point, blocks});
    if (drawn_ && setting == setting_)
        series_[static_cast<std::size_t>(method)].measured.push_back(point);
}

ThroughputAxis Chart::Axis(int mostSteps) const
{
    // A little headroom above the highest curve or point, and some axis even when nothing is ever
    // delivered.
    const double largest = std::max(LargestThroughput() * 1.05, 1e-6);
    ThroughputAxis axis;
    axis.step = sim::RoundStep(largest / mostSteps);
    // The epsilon keeps an exact multiple such as 0.6 / 0.2 = 3.0000000004 from being raised to
    // the next step.
    axis.top = std::ceil(largest / axis.step - 1e-9) * axis.step;
    // Enough decimals to write the step: 0.2 needs one and 5 needs none; the epsilon keeps
    // log10(0.1) from falling just below −1.
    axis.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(axis.step) + 1e-9)));
    return axis;
}

std::vector<std::int64_t> Chart::MeasuredBlocks() const
{
    // The distinct block counts of this setting's measurements, in the order they were first
    // measured.
    std::vector<std::int64_t> blocks;
    for (const Measured& measured : measured_)
        if (measured.setting == setting_ && std::find(blocks.begin(), blocks.end(), measured.blocks) == blocks.end())
            blocks.push_back(measured.blocks);
    return blocks;
}

std::vector<Message> ChartTitle(const Chart& chart, Language language)
{
    const ChartSetting& setting = chart.Setting();
    const std::u16string p = Whole(setting.p);
    // The probability is written as 1 / (p + 1) to three significant digits, unless the
    // correspondence table has an entry for this p, whose text then replaces it.
    std::u16string probability = Significant(1 / (static_cast<double>(setting.p) + 1), 3, language);
    for (const sim::Correspondence& entry : sim::kCorrespondence)
        if (entry.p == p)
            probability = entry.probability;
    std::vector<Message> title = {
        {setting.mode == sim::Mode::Demonstration ? "chart.title.demonstration" : "chart.title.experiment",
         {p, probability, Whole(setting.delay)}}};
    const sim::Mechanics& mechanics = setting.mechanics;
    std::u16string settings;
    // Only the mechanics that are set appear, joined by commas, as in "W = 4, T = 10"; with none
    // set the title has no mechanics line.
    const auto add = [&settings](std::u16string_view name, const std::optional<std::int64_t>& value) {
        if (value)
            settings += (settings.empty() ? u"" : u", ") + std::u16string(name) + u" = " + Whole(*value);
    };
    add(u"W", mechanics.window);
    add(u"M", mechanics.modulo);
    add(u"pa", mechanics.answerP ? std::optional<std::int64_t>(*mechanics.answerP) : std::nullopt);
    add(u"T", mechanics.timer);
    if (!settings.empty())
        title.push_back({"chart.title.mechanics", {settings}});
    const std::vector<std::int64_t> blocks = chart.MeasuredBlocks();
    if (!blocks.empty()) {
        std::u16string list;
        for (const std::int64_t n : blocks)
            list += (list.empty() ? u"" : u", ") + Whole(n);
        title.push_back({"chart.title.blocks", {list}});
    }
    return title;
}

double Chart::LargestThroughput() const noexcept
{
    // Both the theory and the measured points count, so a measurement above its curve is not cut
    // off.
    double largest = 0;
    for (const ChartSeries& series : series_) {
        for (const ChartPoint& point : series.theory)
            largest = std::max(largest, point.throughput);
        for (const ChartPoint& point : series.measured)
            largest = std::max(largest, point.throughput);
    }
    return largest;
}

} // namespace lab
