// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/plot/SweepPlot.h"
#include "tools/plot/SweepPlotScene.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace plot {

namespace {

// Indexed as range.settings is, in the order of kSettings, so that kSettingOptions[s] names the
// option whose values range.settings[s] holds.
constexpr const char* kSettingOptions[] = {"--window", "--modulo", "--answer-p", "--timeout"};

// Takes its own copy to sort, so the caller's repeats and order stay as they were. A none counts
// as one value of its own: {4, none, 4} gives 2.
template <typename T>
std::size_t DistinctCount(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return static_cast<std::size_t>(std::unique(values.begin(), values.end()) - values.begin());
}

// A refusal of --plot that says how many of what there were, and how many it can tell apart.
[[noreturn]] void RefuseMore(std::size_t count, const std::string& what, std::size_t most, const char* whose)
{
    // For 12 p values against 10 colours this reads "--plot: 12 p values, more than the 10 whose
    // colours a reader can tell apart; plot at most 10 (...)".
    const std::string bound = std::to_string(most);
    throw std::invalid_argument("--plot: " + std::to_string(count) + " " + what + ", more than the " + bound + " " +
                                whose + " a reader can tell apart; plot at most " + bound +
                                " (the table, --csv and --json take any number)");
}

} // namespace

std::optional<std::int64_t> SettingOf(const sim::Mechanics& mechanics, Setting setting)
{
    // Window leaves the switch and falls to the last return, so every enumerator gives a value;
    // each field's optional is widened to std::int64_t.
    switch (setting) {
    case Setting::Modulo:
        return mechanics.modulo;
    case Setting::AnswerP:
        return mechanics.answerP;
    case Setting::Timer:
        return mechanics.timer;
    case Setting::Window:
        break;
    }
    return mechanics.window;
}

PlotRange RangeOf(const sweep::SweepPlan& plan)
{
    // The settings are listed in Setting order, with AnswerP's slot left empty here: its optional
    // values are of another type and are copied in one by one below.
    PlotRange range{plan.ps, plan.methods, plan.delays, {plan.windows, plan.modulos, {}, plan.timers}};
    for (const std::optional<std::int32_t>& answerP : plan.answerPs)
        range.settings[static_cast<std::size_t>(Setting::AnswerP)].push_back(answerP);
    return range;
}

PlotRange RangeOf(const std::vector<sweep::SweepRow>& rows)
{
    // One entry per row in each list, repeats included, so a setting's distinct count is that of
    // the rows and not of the plan.
    PlotRange range;
    for (const sweep::SweepRow& row : rows) {
        range.ps.push_back(row.p);
        range.methods.push_back(row.method);
        range.delays.push_back(row.delay);
        for (const Setting setting : kSettings)
            range.settings[static_cast<std::size_t>(setting)].push_back(SettingOf(row.mechanics, setting));
    }
    return range;
}

void CheckPlottable(const PlotRange& range)
{
    if (DistinctCount(range.delays) > 1)
        throw std::invalid_argument("--plot: more than one round trip R, whose curves the plot could not tell apart; "
                                    "plot one --delay at a time (the table, --csv and --json take any number)");
    // The index of the one setting with more than one distinct value. Since none counts as a
    // value, {none, 4} already varies.
    std::optional<std::size_t> varying;
    for (std::size_t s = 0; s < range.settings.size(); ++s) {
        const std::size_t values = DistinctCount(range.settings[s]);
        if (values <= 1)
            continue;
        // A second varying setting is refused, naming both options, before its own number of
        // values is checked.
        if (varying)
            throw std::invalid_argument(std::string("--plot: ") + kSettingOptions[*varying] + " and " +
                                        kSettingOptions[s] +
                                        " both vary, and the plot shows the values of one setting by its lines; "
                                        "plot one at a time (the table, --csv and --json take any number)");
        // Six distinct --window values, say, are more than the 5 line styles and are refused.
        if (values > kMaxSettingValues)
            RefuseMore(values, std::string("values of ") + kSettingOptions[s], kMaxSettingValues, "line styles");
        varying = s;
    }
    const std::size_t ps = DistinctCount(range.ps);
    // Without a varying setting each colour is one p, so 11 distinct p are refused.
    if (!varying && ps > kMaxPlotParameters)
        RefuseMore(ps, "p values", kMaxPlotParameters, "whose colours");
    // With a varying setting each colour is a pair of p and method, counted as the product of the
    // distinct counts: 3 p and 4 methods make 12 pairs, more than 10.
    const std::size_t pairs = ps * DistinctCount(range.methods);
    if (varying && pairs > kMaxPlotParameters)
        RefuseMore(pairs, "pairs of p and method", kMaxPlotParameters, "whose colours");
}

std::string PlotSweep(const std::vector<sweep::SweepRow>& rows, sweep::PlotFormat format, bool timed)
{
    // Charts are graphics widgets, which need an application object but never a screen: the
    // offscreen platform, whatever the environment names, keeps the plot working without a
    // display, where another platform would abort the program.
    std::unique_ptr<QApplication> application;
    // The application made here is destroyed when PlotSweep returns; one that already exists is
    // used and left in place.
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Static, because the QApplication refers to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "rosoj-batch";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    const std::unique_ptr<QGraphicsScene> scene = DrawSweep(rows, timed);
    const QRectF area = scene->sceneRect();
    // The painter is ended when the lambda returns, so each device has all its output before the
    // buffer is read.
    const auto render = [&](QPaintDevice& device) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(PlotFont(14)); // what an SVG reader falls back on where no item sets a font
        // White is painted first, since the image's pixels start out undefined and an SVG would
        // otherwise have no background.
        painter.fillRect(area, Qt::white);
        scene->render(&painter, area, area);
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (format == sweep::PlotFormat::Png) {
        // The image is the size of the scene, so the scene is drawn onto it at one pixel per unit.
        QImage image(kPlotWidth, kPlotHeight, QImage::Format_ARGB32_Premultiplied);
        render(image);
        image.save(&buffer, "PNG");
        return buffer.data().toStdString();
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize({kPlotWidth, kPlotHeight});
    svg.setViewBox(QRect(0, 0, kPlotWidth, kPlotHeight));
    svg.setTitle(timed ? "Throughput against k" : "Relative throughput against k");
    render(svg);
    // The generator gives the size in millimetres, which no reader turns back into exactly the
    // pixels meant; the size in pixels is what the viewBox says already.
    QString text = QString::fromUtf8(buffer.data());
    // Only the root element starts with "<svg width", so it alone is changed, for example to
    // width="1000" height="640".
    text.replace(QRegularExpression(R"(<svg width="[^"]*" height="[^"]*")"),
                 QStringLiteral(R"(<svg width="%1" height="%2")").arg(kPlotWidth).arg(kPlotHeight));
    return text.toStdString();
}

} // namespace plot
