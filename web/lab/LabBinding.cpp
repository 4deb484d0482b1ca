// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's page on its main thread: the core's run control bound to the page's script. The
// page's handlers call Lab's methods; what it paints (the figures, the diagram's frame, the
// chart) it reads here, as plain values, at its own rate.

#include "LabMessages.h"
#include "LabPage.h"

#include "lab/core/Diagram.h"
#include "lab/core/Texts.h"

#include "sim/base/Text.h"
#include "sim/channel/Correspondence.h"
#include "sim/method/Look.h"

#include <emscripten/bind.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace web::lab {
namespace {

using emscripten::val;

// Up to this k a band shows its characters as B received them; a longer block is too wide.
constexpr std::int32_t kReceivedUpTo = 20;
constexpr std::size_t kReceivedShown = kReceivedUpTo + 6;

val Optional(const auto& value)
{
    return value ? val(static_cast<double>(*value)) : val::null();
}

val Pair(double first, double second)
{
    val pair = val::array();
    pair.call<void>("push", first);
    pair.call<void>("push", second);
    return pair;
}

// A method's line, as the page names it.
constexpr std::array<const char*, 3> kLineNames = {"solid", "dashed", "dotted"};

// 0xRRGGBB as CSS writes it.
std::string Colour(std::uint32_t rgb)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%06X", static_cast<unsigned>(rgb));
    return text.data();
}

val Points(const std::vector<::lab::ChartPoint>& points)
{
    val list = val::array();
    for (const ::lab::ChartPoint& point : points)
        list.call<void>("push", Pair(point.k, point.throughput));
    return list;
}

class Lab {
public:
    explicit Lab(val page) : page_(std::move(page)) {}

    // A control's action, as its handler calls it.
    template <auto Action, class... Args>
    void Forward(Args... args)
    {
        page_.Guard([&] { (page_.Control().*Action)(args...); });
    }
    void WorkerProgress(double run, const val& progress)
    {
        page_.Guard([&] { page_.Host().Progress(run, progress); });
    }
    void WorkerEnded(double run, const val& end)
    {
        page_.Guard([&] { page_.Host().Ended(run, end); });
    }

    std::string State() { return StateName(page_.Control().State()); }

    // The counts as decimal texts, the theory's figures as numbers (null when there is none).
    val Figures()
    {
        const ::lab::Figures figures = page_.Control().CurrentFigures();
        val shown = EncodeCounts(figures.counts);
        shown.set("throughput", figures.throughput);
        shown.set("theoryThroughput", figures.theoryThroughput);
        shown.set("expected", figures.expectedRerequests);
        shown.set("sd", figures.rerequestsSd);
        shown.set("z", Optional(figures.z));
        shown.set("kOpt", Optional(figures.kOpt));
        return shown;
    }

    // The times the diagram scrolls over: null before the first run.
    val Range()
    {
        const ::lab::Setup* setup = page_.Control().Shown();
        if (!setup)
            return val::null();
        const ::lab::Geometry geometry = ::lab::Geometry::Of(*setup);
        const ::lab::History& history = page_.Control().Recent();
        const std::int64_t span = geometry.DefaultSpan();
        val range = val::object();
        range.set("span", static_cast<double>(span));
        range.set("earliest", static_cast<double>(::lab::EarliestTop(history, geometry)));
        range.set("latest", static_cast<double>(::lab::LatestTop(history, geometry, span)));
        range.set("slot", static_cast<double>(geometry.SlotTime()));
        range.set("length", static_cast<double>(geometry.timing.length));
        // Which transmission is the newest kept: the frame at a top changes only with it.
        range.set("newest", history.Size() == 0 ? -1.0 : static_cast<double>(history.Newest().number));
        return range;
    }

    val Frame(double top, double span)
    {
        const ::lab::Setup* setup = page_.Control().Shown();
        val shown = val::object();
        val bands = val::array();
        val answers = val::array();
        val idle = val::array();
        shown.set("bands", bands);
        shown.set("answers", answers);
        shown.set("idle", idle);
        if (!setup)
            return shown;
        const ::lab::Frame frame = ::lab::FrameOf(page_.Control().Recent(), ::lab::Geometry::Of(*setup),
                                                  static_cast<std::int64_t>(top), static_cast<std::int64_t>(span));
        const bool characters = setup->run.k <= kReceivedUpTo;
        for (const ::lab::Band& band : frame.bands) {
            const sim::Transmission& transmission = band.mark.transmission;
            val shownBand = val::object();
            shownBand.set("sent", static_cast<double>(band.sent));
            shownBand.set("arrived", static_cast<double>(band.arrived));
            shownBand.set("number", static_cast<double>(band.mark.number));
            shownBand.set("slot", static_cast<double>(transmission.slot));
            shownBand.set("block", static_cast<double>(transmission.block));
            shownBand.set("intact", transmission.intact);
            shownBand.set("fate", std::string(sim::FateName(transmission.fate)));
            if (characters)
                shownBand.set("received", sim::ToUtf8(::lab::Received(*setup, band.mark, kReceivedShown)));
            bands.call<void>("push", shownBand);
        }
        for (const ::lab::Answer& answer : frame.answers) {
            val shownAnswer = val::object();
            shownAnswer.set("from", static_cast<double>(answer.from));
            shownAnswer.set("reaches", static_cast<double>(answer.reaches));
            shownAnswer.set("receipt", answer.receipt);
            shownAnswer.set("block", static_cast<double>(answer.block));
            answers.call<void>("push", shownAnswer);
        }
        for (const ::lab::Idle& stretch : frame.idle)
            idle.call<void>("push", Pair(static_cast<double>(stretch.from), static_cast<double>(stretch.to)));
        return shown;
    }

    val Chart()
    {
        const ::lab::Chart& chart = page_.Control().CurrentChart();
        val shown = val::object();
        shown.set("largestK", chart.LargestK());
        const ::lab::ThroughputAxis axis = chart.Axis(5);
        shown.set("top", axis.top);
        shown.set("step", axis.step);
        shown.set("decimals", axis.decimals);
        shown.set("delay", static_cast<double>(chart.Setting().delay));
        shown.set("p", chart.Setting().p);
        val series = val::array();
        for (const ::lab::ChartSeries& one : chart.Series()) {
            val shownSeries = val::object();
            shownSeries.set("method", std::string(sim::MethodName(one.method)));
            shownSeries.set("line", std::string(kLineNames[static_cast<std::size_t>(sim::LineOf(one.method))]));
            shownSeries.set("colour", Colour(sim::ColourOf(one.method)));
            shownSeries.set("theory", Points(one.theory));
            shownSeries.set("best", one.best ? Pair(one.best->k, one.best->throughput) : val::null());
            shownSeries.set("measured", Points(one.measured));
            series.call<void>("push", shownSeries);
        }
        shown.set("series", series);
        return shown;
    }

    // What the worker needs to write the shown run's log: null before the first run.
    val LogJob()
    {
        const ::lab::Setup* setup = page_.Control().Shown();
        if (!setup)
            return val::null();
        val job = val::object();
        job.set("setup", EncodeSetup(*setup));
        job.set("transmissions", static_cast<double>(page_.Control().CurrentFigures().counts.sent));
        return job;
    }

private:
    LabPage page_;
};

val TextPair(std::string first, std::string second)
{
    val pair = val::array();
    pair.call<void>("push", first);
    pair.call<void>("push", second);
    return pair;
}

// The catalogue's texts as [key, Russian source], for the page's languages.
val Texts()
{
    val list = val::array();
    for (const ::lab::TextEntry& entry : ::lab::kTexts)
        list.call<void>("push", TextPair(std::string(entry.key), entry.source));
    return list;
}

// The correspondence table's rows as [probability, p], for the list of p.
val Correspondence()
{
    val rows = val::array();
    for (const sim::Correspondence& entry : sim::kCorrespondence)
        rows.call<void>("push", TextPair(sim::ToUtf8(entry.probability), sim::ToUtf8(entry.p)));
    return rows;
}

// The methods' names, in the order the chart's series come.
val Methods()
{
    val names = val::array();
    for (const sim::Method method : sim::kMethods)
        names.call<void>("push", std::string(sim::MethodName(method)));
    return names;
}

} // namespace
} // namespace web::lab

EMSCRIPTEN_BINDINGS(rosoj_lab_page)
{
    using web::lab::Lab;
    using Control = lab::LabControl;
    emscripten::function("texts", &web::lab::Texts);
    emscripten::function("correspondence", &web::lab::Correspondence);
    emscripten::function("methods", &web::lab::Methods);
    emscripten::function("labCalls", &web::CallNames<web::lab::kLabCalls>);
    emscripten::class_<Lab>("Lab")
        .constructor<emscripten::val>()
        .function("start", &Lab::Forward<&Control::Start>)
        .function("step", &Lab::Forward<&Control::Step>)
        .function("pauseOrResume", &Lab::Forward<&Control::PauseOrResume>)
        .function("stop", &Lab::Forward<&Control::Stop>)
        .function("full", &Lab::Forward<&Control::Full>)
        .function("tick", &Lab::Forward<&Control::Tick>)
        .function("setPace", &Lab::Forward<&Control::SetPace, int>)
        .function("inputsChanged", &Lab::Forward<&Control::InputsChanged>)
        .function("workerProgress", &Lab::WorkerProgress)
        .function("workerEnded", &Lab::WorkerEnded)
        .function("state", &Lab::State)
        .function("figures", &Lab::Figures)
        .function("range", &Lab::Range)
        .function("frame", &Lab::Frame)
        .function("chart", &Lab::Chart)
        .function("logJob", &Lab::LogJob);
}
