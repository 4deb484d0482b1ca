// SPDX-License-Identifier: GPL-3.0-or-later
// What one repaint of the lab's diagram, of the stations' state beside it, of the three methods
// side by side and of the chart costs, painted as the window paints them. The diagram's history
// is as a full run of N blocks leaves it: its last 4096 transmissions, their numbers near N; with
// the mechanics on, lost answers, timers, copies and blocks taken for others among them. The
// stations and the lanes are real runs stepped a while. None may grow with N or with k.
#include "OffscreenApplication.h"

#include "lab/app/ChartPainter.h"
#include "lab/app/DiagramPainter.h"
#include "lab/app/StationsPanel.h"

#include "lab/core/Chart.h"
#include "lab/core/Session.h"
#include "lab/core/Setup.h"
#include "lab/core/SideBySide.h"
#include "lab/core/Stations.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <variant>

namespace {

std::u16string Decimal(std::int64_t value)
{
    const std::string text = std::to_string(value);
    return {text.begin(), text.end()};
}

// The runs the cases paint: go-back on the ideal line, and go-back and selective with a window,
// numbers, answers lost on their own line and a timer.
enum class Mechanics : std::int64_t { None, GoBack, Selective };

lab::Inputs InputsOf(std::int64_t k, std::int64_t blocks, Mechanics mechanics)
{
    lab::Inputs inputs;
    inputs.method = mechanics == Mechanics::Selective ? sim::Method::Selective : sim::Method::GoBack;
    inputs.k = Decimal(k);
    inputs.blocks = Decimal(blocks);
    inputs.delay = u"60";
    inputs.seed = u"1";
    if (mechanics != Mechanics::None) {
        inputs.window = u"4";
        inputs.modulo = u"8";
        inputs.answerP = u"99";
        inputs.timer = u"200";
    }
    return inputs;
}

lab::Setup SetupOf(const benchmark::State& state)
{
    const auto read = lab::ReadSetup(InputsOf(state.range(0), state.range(1), Mechanics{state.range(2)}), 0);
    return std::get<lab::Setup>(read);
}

// A go-back run's last transmissions: now and then a corrupted block, re-requested, and the
// blocks after it discarded until A goes back; numbers up to the run's end. With the mechanics,
// some answers lost, some timers run out, some copies dropped and some blocks taken for others.
lab::History EndOfRun(const lab::Setup& setup)
{
    const lab::Geometry geometry = lab::Geometry::Of(setup);
    const std::int64_t lag = setup.Timing().lag;
    const bool mechanics = !setup.run.mechanics.Ideal();
    lab::History history;
    const std::int64_t first = setup.run.blocks - static_cast<std::int64_t>(lab::kHistory);
    std::int64_t block = first;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(lab::kHistory); ++i) {
        const std::int64_t phase = i % (lag + 9);
        const std::int64_t slot = first * 2 + i;
        sim::Transmission transmission{slot, block, phase != 0,
                                       phase == 0 ? sim::Fate::ReRequested
                                                  : (phase <= lag ? sim::Fate::Discarded : sim::Fate::Delivered)};
        transmission.start = slot * geometry.SlotTime();
        if (transmission.fate != sim::Fate::Discarded) {
            transmission.answer = transmission.intact ? sim::Answer::Receipt : sim::Answer::ReRequest;
            transmission.named = geometry.NameOf(transmission.intact ? block + 1 : block);
        }
        lab::Mark mark{transmission, slot, std::nullopt};
        if (mechanics) {
            mark.transmission.answerLost = transmission.answer != sim::Answer::None && i % 5 == 0;
            mark.timersBefore = i % 11 == 0 ? 1 : 0;
            mark.copy = transmission.fate == sim::Fate::Discarded && i % 3 == 0;
            if (transmission.fate == sim::Fate::Delivered && i % 13 == 0)
                mark.transmission.fate = sim::Fate::Misdelivered;
        }
        if (phase == lag)
            block -= lag; // back to the re-requested block
        else
            ++block;
        history.Add(mark);
    }
    return history;
}

// Steps to be taken before a frame is painted: a while on short blocks, fewer on long ones, whose
// every transmission makes a million draws.
int StepsFor(std::int64_t k)
{
    return k <= 100 ? 5000 : 40;
}

void BM_LabDiagramRepaint(benchmark::State& state)
{
    EnsureApplication();
    const lab::Setup setup = SetupOf(state);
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

// The stations as the window shows them after each step: read from the run, then painted.
void BM_LabStationsRepaint(benchmark::State& state)
{
    EnsureApplication();
    const lab::Setup setup = SetupOf(state);
    lab::Session session(setup);
    for (int i = 0; i < StepsFor(setup.run.k) && !session.Done(); ++i)
        session.Step();
    labui::StationsPanel panel(nullptr);
    panel.resize(240, 600);
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    const bool selective = setup.run.method == sim::Method::Selective;
    for (auto _ : state) {
        panel.show(lab::StationsOf(session), true, selective);
        QPainter painter(&image);
        panel.render(&painter);
    }
}

// The three methods' diagrams, stepped together, as the three lanes paint them side by side.
void BM_LabSideBySideRepaint(benchmark::State& state)
{
    EnsureApplication();
    lab::Inputs inputs = InputsOf(state.range(0), state.range(1), Mechanics{state.range(2)});
    const auto read = lab::ReadLanes(inputs, 0);
    lab::SideBySide lanes(std::get<std::array<lab::Setup, lab::kLanes>>(read));
    for (int i = 0; i < StepsFor(state.range(0)) && !lanes.Done(); ++i)
        lanes.Step();
    QImage image(300, 700, QImage::Format_ARGB32_Premultiplied);
    const QRectF area(image.rect());
    const QFontMetricsF metrics{QFont()};
    for (auto _ : state) {
        for (std::size_t lane = 0; lane < lab::kLanes; ++lane) {
            const lab::Session& session = lanes.Lane(lane);
            const lab::Geometry geometry = lab::Geometry::Of(session.Parameters());
            const std::int64_t span = labui::diagramSpan(area, metrics, geometry);
            const std::int64_t top = std::max<std::int64_t>(
                0, lanes.Clock() + geometry.timing.length + geometry.timing.delay - span);
            QPainter painter(&image);
            labui::paintDiagram(painter, area, &session.Parameters(), session.Recent(), top);
        }
    }
}

void BM_LabChartRepaint(benchmark::State& state)
{
    EnsureApplication();
    const lab::Setup setup = SetupOf(state);
    lab::Chart chart;
    sim::Mechanics mechanics = setup.run.mechanics;
    const lab::ChartSetting setting{setup.run.mode, setup.run.p, setup.run.delay, mechanics};
    chart.Follow(setting);
    for (const sim::Method method : sim::kMethods)
        chart.AddMeasured(setting, method, setup.run.k, 0.05, setup.run.blocks);
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        labui::paintChart(painter, QRectF(image.rect()), chart, lab::Language::Russian, 2);
    }
}

// Every k and N, on the ideal line and with the mechanics on, go-back's and selective's.
void Sizes(benchmark::internal::Benchmark* benchmark, std::initializer_list<Mechanics> cases)
{
    benchmark->ArgNames({"k", "N", "mechanics"});
    for (const Mechanics mechanics : cases)
        for (const std::int64_t k : {5, 1'000'000})
            for (const std::int64_t blocks : {10'000, 1'000'000'000})
                benchmark->Args({k, blocks, static_cast<std::int64_t>(mechanics)});
    benchmark->Unit(benchmark::kMicrosecond);
}

void AllRuns(benchmark::internal::Benchmark* benchmark)
{
    Sizes(benchmark, {Mechanics::None, Mechanics::GoBack, Mechanics::Selective});
}

void MechanicsRuns(benchmark::internal::Benchmark* benchmark)
{
    Sizes(benchmark, {Mechanics::GoBack, Mechanics::Selective});
}

} // namespace

BENCHMARK(BM_LabDiagramRepaint)->Apply(AllRuns);
BENCHMARK(BM_LabStationsRepaint)->Apply(MechanicsRuns);
BENCHMARK(BM_LabSideBySideRepaint)->Apply(AllRuns);
BENCHMARK(BM_LabChartRepaint)->Apply(AllRuns);
