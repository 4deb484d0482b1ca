// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep's plot as Qt reads it back: an image of the promised size with the series drawn in
// colour, in both formats, from this process and from the executable's --plot; its text sizes,
// its growth with the points, and its refusal of more p values, or values of a setting, than it
// can tell apart.

#include "tools/plot/SweepPlot.h"
#include "tools/sweep/Sweep.h"

#include "BatchProcess.h"
#include "SweepRows.h"

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QSize kSize(plot::kPlotWidth, plot::kPlotHeight);

using plotting::Rows;

// Pixels of a strong colour: the series, not the black, grey and white of axes, text and grid.
int ColouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).hsvSaturation() > 120 ? 1 : 0;
    }
    return count;
}

QImage Rendered(const QByteArray& svg)
{
    QSvgRenderer renderer(svg);
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

struct Sweep {
    const char* name;
    std::vector<sweep::SweepRow> rows;
    bool drawsSeries; // something measured or a theory above zero to draw
};

TEST(SweepPlot, BothFormatsReadBackAtTheirSize)
{
    const Sweep sweeps[] = {
        {"several runs", Rows(sim::Mode::Experiment, {5, 10, 20, 40, 60}, {99, 999}, 3), true},
        {"one run", Rows(sim::Mode::Demonstration, {5, 50}, {999}, 1), true},
        {"one k", Rows(sim::Mode::Experiment, {12}, {99, 999, 9999}, 2), true},
        {"never delivered", Rows(sim::Mode::Demonstration, {5, 10}, {7}, 2), false},
    };
    for (const Sweep& sweep : sweeps) {
        const std::string png = plot::PlotSweep(sweep.rows, sweep::PlotFormat::Png);
        const QImage image = QImage::fromData(QByteArray::fromStdString(png), "PNG");
        EXPECT_EQ(image.size(), kSize) << sweep.name;

        const QByteArray svg = QByteArray::fromStdString(plot::PlotSweep(sweep.rows, sweep::PlotFormat::Svg));
        EXPECT_TRUE(QSvgRenderer(svg).isValid()) << sweep.name;
        EXPECT_EQ(QSvgRenderer(svg).defaultSize(), kSize) << sweep.name;
        if (sweep.drawsSeries) {
            EXPECT_GT(ColouredPixels(image), 500) << sweep.name;
            EXPECT_GT(ColouredPixels(Rendered(svg)), 500) << sweep.name;
        }
    }
}

TEST(SweepPlot, TheExecutableWritesTheFileThatItsExtensionNames)
{
    std::string directory = testing::TempDir() + "rosoj-plot-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    for (const char* name : {"eff.svg", "eff.PNG"}) {
        const std::string path = directory + "/" + name;
        const process::Outcome outcome =
            process::RunBatch({"sweep", "--mode", "experiment", "--k", "5:30:5", "--p", "99", "--blocks", "200",
                               "--runs", "2", "--seed", "3", "--plot", path},
                              process::Streams::OutputOnly);
        EXPECT_EQ(outcome.exitCode, 0) << name;
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), std::string(name).ends_with("svg") ? "svg" : "png") << name;
        EXPECT_EQ(reader.read().size(), kSize) << name;
    }
}

// The text of an SVG at 100 %: each text element carries its own size, in pixels.
TEST(SweepPlot, SvgTextIsReadableAtFullSize)
{
    const QString svg = QString::fromStdString(
        plot::PlotSweep(Rows(sim::Mode::Experiment, {5, 10, 20}, {99, 999}, 2), sweep::PlotFormat::Svg));
    const QRegularExpression text(R"re(<text [^>]*font-size="([0-9.]+)")re");
    int texts = 0;
    for (const QRegularExpressionMatch& match : text.globalMatch(svg)) {
        ++texts;
        EXPECT_GE(match.captured(1).toDouble(), 13) << match.captured(0).toStdString();
    }
    EXPECT_GE(texts, 10); // the title, axis titles and labels, the legend
}

int SvgElements(const std::vector<sweep::SweepRow>& rows)
{
    const std::string svg = plot::PlotSweep(rows, sweep::PlotFormat::Svg);
    int elements = 0;
    for (std::size_t i = 1; i < svg.size(); ++i)
        elements += svg[i - 1] == '<' && std::isalpha(static_cast<unsigned char>(svg[i])) ? 1 : 0;
    return elements;
}

// Ten times the points make at most ten times the drawing: whatever the plot does per point, it
// does not do it per pair of points.
TEST(SweepPlot, TheDrawingGrowsLinearlyWithThePointsMeasured)
{
    const auto rows = [](std::int32_t ks) {
        return Rows(sim::Mode::Experiment, plotting::Span(50, 1049, 1000 / ks), {9999, 4999}, 2, 10);
    };
    const int hundred = SvgElements(rows(100));
    const int thousand = SvgElements(rows(1000));
    EXPECT_GT(thousand, hundred);
    EXPECT_LE(thousand, 10 * hundred);
}

TEST(SweepPlot, RowsOfMoreParametersThanColoursAreRefused)
{
    std::vector<std::int32_t> ps;
    for (std::int32_t p = 99; ps.size() <= plot::kMaxPlotParameters; p += 100)
        ps.push_back(p);
    const std::vector<sweep::SweepRow> rows = Rows(sim::Mode::Experiment, {5}, ps, 1, 5);
    EXPECT_THROW(plot::PlotSweep(rows, sweep::PlotFormat::Svg), std::invalid_argument);
    const std::vector<sweep::SweepRow> fewer(rows.begin(), rows.end() - 1);
    EXPECT_NO_THROW(plot::PlotSweep(fewer, sweep::PlotFormat::Svg));
}

// The refusal comes before the sweep runs and before any file is made; a repeated p is one colour.
TEST(SweepPlot, TheExecutableRefusesMoreParametersThanColoursBeforeItRuns)
{
    struct Case {
        const char* ps;
        int exitCode;
        const char* count;
    };
    std::string directory = testing::TempDir() + "rosoj-plot-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    for (const Case& one :
         {Case{"99:108", 0, ""}, Case{"99:108,99,100", 0, ""}, Case{"99:109", 2, "11"}, Case{"99:1098", 2, "1000"}}) {
        const std::string path = directory + "/" + one.ps + ".svg";
        const process::Outcome outcome = process::RunBatch({"sweep", "--mode", "experiment", "--k", "5", "--p", one.ps,
                                                            "--blocks", "5", "--seed", "1", "--plot", path});
        EXPECT_EQ(outcome.exitCode, one.exitCode) << one.ps << ": " << outcome.output;
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(path)), one.exitCode == 0) << one.ps;
        if (one.exitCode != 0) {
            EXPECT_NE(outcome.output.find(std::string("--plot: ") + one.count + " p values"), std::string::npos)
                << outcome.output;
            EXPECT_NE(outcome.output.find("at most 10"), std::string::npos) << outcome.output;
            EXPECT_EQ(outcome.output.find("throughput"), std::string::npos) << "ran: " << outcome.output;
        }
    }
}

// A setting whose values the lines could not tell apart is refused before the sweep runs and
// before any file is made; one the lines can show is drawn.
TEST(SweepPlot, TheExecutableRefusesSettingsItCannotShowBeforeItRuns)
{
    struct Case {
        std::vector<std::string> settings;
        int exitCode;
        const char* message;
    };
    std::string directory = testing::TempDir() + "rosoj-plot-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    const Case cases[] = {
        {{"--window", "1:6"}, 2, "--plot: 6 values of --window, more than the 5 line styles"},
        {{"--window", "1,none", "--timeout", "100,none"}, 2, "--plot: --window and --timeout both vary"},
        {{"--window", "1:4,none"}, 0, ""},
    };
    int drawn = 0;
    for (const Case& one : cases) {
        const std::string path = directory + "/" + std::to_string(drawn++) + ".svg";
        std::vector<std::string> args = {
            "sweep", "--mode",   "experiment", "--k",     "5,10", "--p",         "99",   "--blocks", "5", "--seed",
            "1",     "--method", "goback",     "--delay", "30",   "--max-steps", "1000", "--plot",   path};
        args.insert(args.end(), one.settings.begin(), one.settings.end());
        const process::Outcome outcome = process::RunBatch(args);
        EXPECT_EQ(outcome.exitCode, one.exitCode) << outcome.output;
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(path)), one.exitCode == 0) << outcome.output;
        if (one.exitCode != 0) {
            EXPECT_NE(outcome.output.find(one.message), std::string::npos) << outcome.output;
            EXPECT_EQ(outcome.output.find("throughput"), std::string::npos) << "ran: " << outcome.output;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
