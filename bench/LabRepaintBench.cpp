// SPDX-License-Identifier: GPL-3.0-or-later
// What one repaint of the lab's diagram and of its chart costs, painted into an image as the
// window paints them, with the history as a full run of N blocks leaves it: its last 4096
// transmissions, their numbers near N. Neither may grow with N or with k.
#include "OffscreenApplication.h"

#include "lab/app/ChartPainter.h"
#include "lab/app/DiagramPainter.h"

#include "lab/core/Chart.h"
#include "lab/core/Setup.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <variant>

namespace {

std::u16string Decimal(std::int64_t value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

lab::Setup GoBackSetup(std::int64_t k, std::int64_t blocks)
{
    lab::Inputs inputs;
    inputs.method = sim::Method::GoBack;
    inputs.k = Decimal(k);
    inputs.blocks = Decimal(blocks);
    inputs.delay = u"60";
    inputs.seed = u"1";
    return std::get<lab::Setup>(lab::ReadSetup(inputs, 0));
}

// A go-back run's last transmissions: now and then a corrupted block, re-requested, and the
// blocks after it discarded until A goes back; numbers up to the run's end.
lab::History EndOfRun(const lab::Setup& setup)
{
    const std::int64_t lag = setup.Timing().lag;
    lab::History history;
    const std::int64_t first = setup.run.blocks - static_cast<std::int64_t>(lab::kHistory);
    std::int64_t block = first;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(lab::kHistory); ++i) {
        const std::int64_t phase = i % (lag + 9);
        sim::Transmission transmission{first * 2 + i, block, phase != 0,
                                       phase == 0 ? sim::Fate::ReRequested
                                                  : (phase <= lag ? sim::Fate::Discarded : sim::Fate::Delivered)};
        if (phase == lag)
            block -= lag; // back to the re-requested block
        else
            ++block;
        history.Add({transmission, first * 2 + i, std::nullopt});
    }
    return history;
}

void BM_LabDiagramRepaint(benchmark::State& state)
{
    EnsureApplication();
    const lab::Setup setup = GoBackSetup(state.range(0), state.range(1));
    const lab::History history = EndOfRun(setup);
    const lab::Geometry geometry = lab::Geometry::Of(setup);
    QImage image(600, 800, QImage::Format_ARGB32_Premultiplied);
    const std::int64_t span = labui::diagramSpan(QRectF(image.rect()), QFontMetricsF(QFont()), geometry);
    const std::int64_t top = lab::LatestTop(history, geometry, span);
    for (auto _ : state) {
        QPainter painter(&image);
        labui::paintDiagram(painter, QRectF(image.rect()), &setup, history, top);
    }
}

void BM_LabChartRepaint(benchmark::State& state)
{
    EnsureApplication();
    const lab::Setup setup = GoBackSetup(state.range(0), state.range(1));
    lab::Chart chart;
    const lab::ChartSetting setting{setup.run.mode, setup.run.p, setup.run.delay};
    chart.Follow(setting);
    for (const sim::Method method : sim::kMethods)
        chart.AddMeasured(setting, method, setup.run.k, 0.05, setup.run.blocks);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        labui::paintChart(painter, QRectF(image.rect()), chart, lab::Language::Russian, 2);
    }
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"k", "N"});
    for (const std::int64_t k : {5, 1'000'000})
        for (const std::int64_t blocks : {10'000, 1'000'000'000})
            benchmark->Args({k, blocks});
    benchmark->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_LabDiagramRepaint)->Apply(Sizes);
BENCHMARK(BM_LabChartRepaint)->Apply(Sizes);
