// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's page on its main thread: the core's run control bound to the page's script. The
// page's handlers call Lab's methods; what it paints (the panels, the diagram's frame and the
// transmissions kept, the chart, the journal) it reads here, as plain values, at its own rate.

#include "LabMessages.h"
#include "LabPage.h"

#include "lab/core/Diagram.h"
#include "lab/core/Scenarios.h"
#include "lab/core/Texts.h"

#include "sim/base/Text.h"
#include "sim/channel/Correspondence.h"
#include "sim/channel/Framing.h"
#include "sim/method/Look.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace web::lab {
namespace {

using emscripten::val;

// Up to this k a band shows its characters as B received them; a longer block is too wide.
constexpr std::int32_t kReceivedUpTo = 20;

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

val Stretches(const std::vector<::lab::Idle>& stretches)
{
    val list = val::array();
    for (const ::lab::Idle& stretch : stretches)
        list.call<void>("push", Pair(static_cast<double>(stretch.from), static_cast<double>(stretch.to)));
    return list;
}

val Key(const char* key)
{
    return key ? val(std::string(key)) : val::null();
}

// A panel's lines as { label, id, value, valueKey, note }: keys of the catalogue but the value.
val Lines(const std::vector<::lab::FigureLine>& lines)
{
    val list = val::array();
    for (const ::lab::FigureLine& line : lines) {
        val shown = val::object();
        shown.set("label", std::string(line.label));
        shown.set("id", std::string(line.id));
        shown.set("value", sim::ToUtf8(line.value));
        shown.set("valueKey", Key(line.valueKey));
        shown.set("note", Key(line.note));
        list.call<void>("push", shown);
    }
    return list;
}

::lab::Language LanguageNamed(const std::string& name) noexcept
{
    return name == "en" ? ::lab::Language::English : ::lab::Language::Russian;
}

// A curve's points as [k, η, approximate]: the textbook's approximation where the theory has no
// closed form.
val Points(const std::vector<::lab::ChartPoint>& points)
{
    val list = val::array();
    for (const ::lab::ChartPoint& point : points) {
        val shown = Pair(point.k, point.throughput);
        shown.call<void>("push", point.approximate);
        list.call<void>("push", shown);
    }
    return list;
}

val Numbers(const std::vector<std::int64_t>& numbers)
{
    val list = val::array();
    for (const std::int64_t number : numbers)
        list.call<void>("push", static_cast<double>(number));
    return list;
}

// The page's names of the cells' states, in the order of lab::CellState.
constexpr std::array<const char*, 7> kCellStates = {"out", "known", "queued", "room", "expected", "held", "empty"};

// A row of the stations' cells as { cells: [{ block, name, state }], more }.
val Row(const ::lab::StationRow& row)
{
    val cells = val::array();
    for (const ::lab::Cell& cell : row.cells) {
        val shown = val::object();
        shown.set("block", static_cast<double>(cell.block));
        shown.set("name", static_cast<double>(cell.name));
        shown.set("state", std::string(kCellStates[static_cast<std::size_t>(cell.state)]));
        cells.call<void>("push", shown);
    }
    val shown = val::object();
    shown.set("cells", cells);
    shown.set("more", row.more);
    return shown;
}

val Stations(const ::lab::StationsView& view, sim::Method method)
{
    val shown = val::object();
    shown.set("method", std::string(sim::MethodName(method)));
    shown.set("base", static_cast<double>(view.base));
    shown.set("next", static_cast<double>(view.next));
    shown.set("window", view.window ? val(static_cast<double>(*view.window)) : val::null());
    shown.set("sender", Row(view.sender));
    shown.set("queue", Row(view.queue));
    shown.set("expected", static_cast<double>(view.expected));
    shown.set("dropping", view.dropping);
    shown.set("receiver", Row(view.receiver));
    return shown;
}

// A run that a diagram draws: its setup and its kept transmissions.
struct Drawn {
    const ::lab::Setup* setup = nullptr;
    const ::lab::History* history = nullptr;
};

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

    void SetLanguage(const std::string& name)
    {
        page_.Guard([&] { page_.Control().SetLanguage(LanguageNamed(name)); });
    }
    void RestoreJournal(const std::string& csv)
    {
        page_.Guard([&] { page_.Control().RestoreJournal(csv); });
    }

    std::string State() { return StateName(page_.Control().State()); }

    val Controls()
    {
        const ::lab::Controls controls = page_.Control().CurrentControls();
        val shown = val::object();
        shown.set("start", controls.start);
        shown.set("pause", controls.pause);
        shown.set("step", controls.step);
        shown.set("stop", controls.stop);
        shown.set("full", controls.full);
        shown.set("exportLog", controls.exportLog);
        shown.set("inputs", controls.inputs);
        shown.set("corruptNext", controls.corruptNext);
        shown.set("loseNext", controls.loseNext);
        shown.set("clearFaults", controls.clearFaults);
        shown.set("saveScenario", controls.saveScenario);
        return shown;
    }

    bool Stale() { return page_.Control().ShownIsStale(); }
    val RunPanel() { return Lines(page_.Control().RunPanel()); }
    val PreviewPanel() { return Lines(page_.Control().PreviewPanel()); }

    // The methods of the side-by-side run shown, in the order of its lanes; none for one run.
    val Lanes()
    {
        val methods = val::array();
        if (const ::lab::SideBySide* lanes = page_.Control().Lanes())
            for (std::size_t lane = 0; lane < ::lab::kLanes; ++lane)
                methods.call<void>("push", std::string(sim::MethodName(lanes->Lane(lane).Parameters().run.method)));
        return methods;
    }
    val LanePanel(int lane) { return Lines(page_.Control().LanePanel(static_cast<std::size_t>(lane))); }

    // The times a diagram scrolls over: null before the first run. `lane` is a lane of the
    // side-by-side run, or -1 for the one run shown.
    val Range(int lane)
    {
        const Drawn drawn = RunOf(lane);
        if (!drawn.setup)
            return val::null();
        const ::lab::Geometry geometry = ::lab::Geometry::Of(*drawn.setup);
        const ::lab::History& history = *drawn.history;
        const std::int64_t span = geometry.DefaultSpan();
        val range = val::object();
        range.set("span", static_cast<double>(span));
        range.set("earliest", static_cast<double>(::lab::EarliestTop(history, geometry)));
        range.set("latest", static_cast<double>(::lab::LatestTop(history, geometry, span)));
        // When the newest answer is at A: side by side, the lanes' stretch ends with the latest.
        range.set("end", history.Size() == 0 ? 0.0 : static_cast<double>(geometry.AnswerAt(history.Newest())));
        range.set("slot", static_cast<double>(geometry.SlotTime()));
        range.set("length", static_cast<double>(geometry.timing.length));
        // Which transmission is the newest kept: the frame at a top changes only with it.
        range.set("newest", history.Size() == 0 ? -1.0 : static_cast<double>(history.Newest().number));
        return range;
    }

    val Frame(int lane, double top, double span)
    {
        const Drawn drawn = RunOf(lane);
        const ::lab::Setup* setup = drawn.setup;
        val shown = val::object();
        val bands = val::array();
        val answers = val::array();
        val timers = val::array();
        shown.set("bands", bands);
        shown.set("answers", answers);
        shown.set("timers", timers);
        shown.set("idle", val::array());
        shown.set("waits", val::array());
        shown.set("characters", 0);
        shown.set("method", val::null());
        shown.set("blocks", 0);
        if (!setup)
            return shown;
        shown.set("method", std::string(sim::MethodName(setup->run.method)));
        shown.set("blocks", static_cast<double>(setup->run.blocks));
        const ::lab::Frame frame = ::lab::FrameOf(*drawn.history, ::lab::Geometry::Of(*setup),
                                                  static_cast<std::int64_t>(top), static_cast<std::int64_t>(span));
        const std::int64_t characters = setup->run.k <= kReceivedUpTo ? sim::DrawCount(setup->run.k) : 0;
        shown.set("characters", static_cast<double>(characters));
        for (const ::lab::Band& band : frame.bands) {
            const sim::Transmission& transmission = band.mark.transmission;
            val shownBand = val::object();
            shownBand.set("sent", static_cast<double>(band.sent));
            shownBand.set("arrived", static_cast<double>(band.arrived));
            shownBand.set("number", static_cast<double>(band.mark.number));
            shownBand.set("slot", static_cast<double>(transmission.slot));
            shownBand.set("block", static_cast<double>(transmission.block));
            shownBand.set("name", static_cast<double>(band.name));
            shownBand.set("intact", transmission.intact);
            shownBand.set("fate", std::string(sim::FateName(transmission.fate)));
            shownBand.set("copy", band.mark.copy);
            shownBand.set("answerLost", transmission.answerLost);
            shownBand.set("timers", band.mark.timersBefore);
            if (characters > 0)
                shownBand.set("received", sim::ToUtf8(::lab::Received(*setup, band.mark,
                                                                      static_cast<std::size_t>(characters))));
            bands.call<void>("push", shownBand);
        }
        for (const ::lab::Answer& answer : frame.answers) {
            val shownAnswer = val::object();
            shownAnswer.set("from", static_cast<double>(answer.from));
            shownAnswer.set("reaches", static_cast<double>(answer.reaches));
            shownAnswer.set("receipt", answer.receipt);
            shownAnswer.set("named", static_cast<double>(answer.named));
            shownAnswer.set("lost", answer.lost);
            answers.call<void>("push", shownAnswer);
        }
        for (const ::lab::TimerOut& timer : frame.timers)
            timers.call<void>("push", Pair(static_cast<double>(timer.at), timer.count));
        shown.set("idle", Stretches(frame.idle));
        shown.set("waits", Stretches(frame.waits));
        return shown;
    }

    // The stations between two steps: one for a paced run, one a lane side by side, none else.
    val CurrentStations()
    {
        const ::lab::LabControl& control = page_.Control();
        val views = val::array();
        if (const ::lab::SideBySide* lanes = control.Lanes()) {
            for (std::size_t lane = 0; lane < ::lab::kLanes; ++lane) {
                const ::lab::Session& session = lanes->Lane(lane);
                views.call<void>("push", Stations(::lab::StationsOf(session), session.Parameters().run.method));
            }
        } else if (const auto stations = control.CurrentStations()) {
            views.call<void>("push", Stations(*stations, control.Shown()->run.method));
        }
        return views;
    }

    val ChosenFaults()
    {
        const ::lab::Faults& faults = page_.Control().ChosenFaults();
        val shown = val::object();
        shown.set("corrupt", Numbers(faults.corrupt));
        shown.set("lose", Numbers(faults.lose));
        return shown;
    }

    // The shown run as a scenario's text, with the method and seed its file is named by; null
    // before the first run.
    val Scenario()
    {
        const ::lab::LabControl& control = page_.Control();
        const auto text = control.ScenarioText();
        if (!text)
            return val::null();
        val shown = val::object();
        shown.set("text", *text);
        shown.set("method", std::string(sim::MethodName(control.Shown()->run.method)));
        shown.set("seed", std::to_string(control.Shown()->run.seed));
        return shown;
    }
    void LoadScenario(const std::string& text)
    {
        page_.Guard([&] { page_.Control().LoadScenario(text); });
    }
    void LoadShippedScenario(const std::string& name)
    {
        page_.Guard([&] { page_.Control().LoadScenario(::lab::ShippedScenarioText(name)); });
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

    // The chart's title in its parts, each { key, arguments }, for the pictures it is saved as.
    val ChartTitle()
    {
        val parts = val::array();
        const ::lab::LabControl& control = page_.Control();
        for (const ::lab::Message& part : ::lab::ChartTitle(control.CurrentChart(), control.CurrentLanguage()))
            parts.call<void>("push", EncodeMessage(part));
        return parts;
    }

    // The kept transmissions after the one numbered `after` (all kept for -1), as marks with the
    // names their blocks go by, and the number of the oldest kept: the table appends the new and
    // drops what the history no longer keeps.
    val History(double after)
    {
        const ::lab::History& history = page_.Control().Recent();
        val shown = val::object();
        shown.set("oldest", history.Size() == 0 ? -1.0 : static_cast<double>(history[0].number));
        std::size_t newer = 0;
        if (history.Size() > 0) {
            const std::int64_t beyond = history.Newest().number - static_cast<std::int64_t>(after);
            newer = static_cast<std::size_t>(std::clamp<std::int64_t>(beyond, 0, static_cast<std::int64_t>(history.Size())));
        }
        shown.set("marks", EncodeMarks(history, newer));
        val names = val::array();
        if (const ::lab::Setup* setup = page_.Control().Shown()) {
            const ::lab::Geometry geometry = ::lab::Geometry::Of(*setup);
            for (std::size_t i = history.Size() - newer; i < history.Size(); ++i)
                names.call<void>("push", static_cast<double>(geometry.NameOf(history[i].transmission.block)));
        }
        shown.set("names", names);
        return shown;
    }

    // The journal as its table shows it: the columns' captions and each row's cells, a cell a
    // text or a key of the catalogue.
    val Journal()
    {
        const ::lab::LabControl& control = page_.Control();
        const ::lab::Journal& journal = control.CurrentJournal();
        val captions = val::array();
        for (const ::lab::JournalColumn& column : ::lab::Journal::Columns())
            captions.call<void>("push", std::string(column.caption));
        val rows = val::array();
        for (std::size_t row = 0; row < journal.Rows().size(); ++row) {
            val cells = val::array();
            for (std::size_t column = 0; column < ::lab::Journal::Columns().size(); ++column) {
                const ::lab::JournalCell cell = journal.Cell(row, column, control.CurrentLanguage());
                val shown = val::object();
                shown.set("text", sim::ToUtf8(cell.text));
                shown.set("key", Key(cell.key));
                cells.call<void>("push", shown);
            }
            rows.call<void>("push", cells);
        }
        val shown = val::object();
        shown.set("captions", captions);
        shown.set("rows", rows);
        return shown;
    }
    // A number with `decimals` after the language's decimal sign, as the panels write it.
    std::string Fixed(double value, int decimals)
    {
        return sim::ToUtf8(::lab::Fixed(value, decimals, page_.Control().CurrentLanguage()));
    }

    std::string JournalCsv() { return page_.Control().CurrentJournal().Csv(); }
    std::string JournalTable()
    {
        return sim::ToUtf8(page_.Control().CurrentJournal().Table(page_.Control().CurrentLanguage()));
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
    Drawn RunOf(int lane)
    {
        const ::lab::LabControl& control = page_.Control();
        if (lane < 0)
            return {control.Shown(), &control.Recent()};
        const ::lab::SideBySide* lanes = control.Lanes();
        if (!lanes || static_cast<std::size_t>(lane) >= ::lab::kLanes)
            return {};
        const ::lab::Session& session = lanes->Lane(static_cast<std::size_t>(lane));
        return {&session.Parameters(), &session.Recent()};
    }

    LabPage page_;
};

val TextPair(std::string first, std::string second)
{
    val pair = val::array();
    pair.call<void>("push", first);
    pair.call<void>("push", second);
    return pair;
}

// The catalogue's texts as [key, Russian source], for the page's languages; a source that
// means two things carries its comment after a U+0004, as the page's English is keyed.
val Texts()
{
    val list = val::array();
    for (const ::lab::TextEntry& entry : ::lab::kTexts) {
        std::string source = entry.source.text;
        if (entry.source.comment)
            source += std::string("\x04") + entry.source.comment;
        list.call<void>("push", TextPair(std::string(entry.key), source));
    }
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

// The names of a mark's fate, answer and cause, each in the order of the numbers marks carry
// them by.
val MarkNames()
{
    val fates = val::array();
    for (const sim::Fate fate :
         {sim::Fate::Delivered, sim::Fate::ReRequested, sim::Fate::Discarded, sim::Fate::Misdelivered})
        fates.call<void>("push", std::string(sim::FateName(fate)));
    val answers = val::array();
    for (const sim::Answer answer : {sim::Answer::None, sim::Answer::Receipt, sim::Answer::ReRequest})
        answers.call<void>("push", std::string(sim::AnswerName(answer)));
    val causes = val::array();
    for (const sim::Cause cause : {sim::Cause::New, sim::Cause::Again, sim::Cause::Timer, sim::Cause::Back})
        causes.call<void>("push", std::string(sim::CauseName(cause)));
    val names = val::object();
    names.set("fates", fates);
    names.set("answers", answers);
    names.set("causes", causes);
    return names;
}

// The lessons shipped with the lab, as { name, title } (the title a key of the catalogue).
val ShippedScenarios()
{
    val list = val::array();
    for (const ::lab::ShippedScenario& scenario : ::lab::ShippedScenarios()) {
        val shown = val::object();
        shown.set("name", std::string(scenario.name));
        shown.set("title", std::string(scenario.title));
        list.call<void>("push", shown);
    }
    return list;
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
    emscripten::function("markNames", &web::lab::MarkNames);
    emscripten::function("shippedScenarios", &web::lab::ShippedScenarios);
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
        .function("clearJournal", &Lab::Forward<&Control::ClearJournal>)
        .function("corruptNext", &Lab::Forward<&Control::CorruptNext>)
        .function("loseNext", &Lab::Forward<&Control::LoseNext>)
        .function("clearFaults", &Lab::Forward<&Control::ClearFaults>)
        .function("setSideBySide", &Lab::Forward<&Control::SetSideBySide, bool>)
        .function("loadScenario", &Lab::LoadScenario)
        .function("loadShippedScenario", &Lab::LoadShippedScenario)
        .function("restoreJournal", &Lab::RestoreJournal)
        .function("setLanguage", &Lab::SetLanguage)
        .function("workerProgress", &Lab::WorkerProgress)
        .function("workerEnded", &Lab::WorkerEnded)
        .function("state", &Lab::State)
        .function("controls", &Lab::Controls)
        .function("stale", &Lab::Stale)
        .function("runPanel", &Lab::RunPanel)
        .function("previewPanel", &Lab::PreviewPanel)
        .function("lanes", &Lab::Lanes)
        .function("lanePanel", &Lab::LanePanel)
        .function("range", &Lab::Range)
        .function("stations", &Lab::CurrentStations)
        .function("chosenFaults", &Lab::ChosenFaults)
        .function("scenario", &Lab::Scenario)
        .function("frame", &Lab::Frame)
        .function("history", &Lab::History)
        .function("chart", &Lab::Chart)
        .function("chartTitle", &Lab::ChartTitle)
        .function("journal", &Lab::Journal)
        .function("journalCsv", &Lab::JournalCsv)
        .function("journalTable", &Lab::JournalTable)
        .function("fixed", &Lab::Fixed)
        .function("logJob", &Lab::LogJob);
}
