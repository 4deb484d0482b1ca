// The sweep's plot as Qt reads it back: an image of the promised size with the series drawn in
// colour, in both formats, from this process and from the executable's --plot.

#include "tools/batch/Sweep.h"
#include "tools/batch/SweepPlot.h"

#include "BatchProcess.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// The size the library promises for a plot; the PNG and the SVG are both checked against it.
const QSize kSize(batch::kPlotWidth, batch::kPlotHeight);

// The same seed always gives the same rows; the progress callback does nothing.
std::vector<batch::SweepRow> Rows(sim::Mode mode, std::vector<std::int32_t> ks, std::vector<std::int32_t> ps,
                                  std::int32_t runs)
{
    batch::SweepPlan plan;
    plan.mode = mode;
    plan.ks = std::move(ks);
    plan.ps = std::move(ps);
    plan.blocks = 300;
    plan.runs = runs;
    plan.seed = 5;
    plan.jobs = 2;
    return batch::RunSweep(plan, [](std::int64_t, std::int64_t) {});
}

// Pixels of a strong colour: the series, not the black, grey and white of axes, text and grid.
int ColouredPixels(const QImage& image)
{
    // Counts pixels whose HSV saturation is above 120 on Qt's 0 to 255 scale; black, grey and
    // white all have a saturation of 0, so only the series' colours count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).hsvSaturation() > 120 ? 1 : 0;
    }
    return count;
}

// An SVG has no pixels, so it is drawn at its default size onto an image filled with white, and
// anything left undrawn reads as background.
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
    std::vector<batch::SweepRow> rows;
    bool drawsSeries; // something measured or a theory above zero to draw
};

TEST(SweepPlot, BothFormatsReadBackAtTheirSize)
{
    // In demonstration mode every draw at p 7 corrupts its character, so that sweep has nothing
    // above zero to draw; for it, only the size and validity of the plot are checked.
    const Sweep sweeps[] = {
        {"several runs", Rows(sim::Mode::Experiment, {5, 10, 20, 40, 60}, {99, 999}, 3), true},
        {"one run", Rows(sim::Mode::Demonstration, {5, 50}, {999}, 1), true},
        {"one k", Rows(sim::Mode::Experiment, {12}, {99, 999, 9999}, 2), true},
        {"never delivered", Rows(sim::Mode::Demonstration, {5, 10}, {7}, 2), false},
    };
    for (const Sweep& sweep : sweeps) {
        const std::string png = batch::PlotSweep(sweep.rows, batch::PlotFormat::Png);
        const QImage image = QImage::fromData(QByteArray::fromStdString(png), "PNG");
        EXPECT_EQ(image.size(), kSize) << sweep.name;

        const QByteArray svg = QByteArray::fromStdString(batch::PlotSweep(sweep.rows, batch::PlotFormat::Svg));
        EXPECT_TRUE(QSvgRenderer(svg).isValid()) << sweep.name;
        EXPECT_EQ(QSvgRenderer(svg).defaultSize(), kSize) << sweep.name;
        if (sweep.drawsSeries) {
            // More than 500 strongly coloured pixels is taken to mean that a series was drawn.
            EXPECT_GT(ColouredPixels(image), 500) << sweep.name;
            EXPECT_GT(ColouredPixels(Rendered(svg)), 500) << sweep.name;
        }
    }
}

TEST(SweepPlot, TheExecutableWritesTheFileThatItsExtensionNames)
{
    // ASSERT ends this test if no directory could be made, since every later path depends on it.
    std::string directory = testing::TempDir() + "rosoj-plot-XXXXXX";
    ASSERT_NE(mkdtemp(directory.data()), nullptr);
    // The upper-case ".PNG" checks that the extension chooses the format whatever its case. The
    // reader detects the format from the file's content, so the check is on what was written, not
    // on the name.
    for (const char* name : {"eff.svg", "eff.PNG"}) {
        const std::string path = directory + "/" + name;
        const process::Outcome outcome = process::RunBatch({"sweep", "--mode", "experiment", "--k", "5:30:5", "--p",
                                                            "99", "--blocks", "200", "--runs", "2", "--seed", "3",
                                                            "--plot", path},
                                                           process::Streams::OutputOnly);
        EXPECT_EQ(outcome.exitCode, 0) << name;
        QImageReader reader(QString::fromStdString(path));
        EXPECT_EQ(reader.format(), std::string(name).ends_with("svg") ? "svg" : "png") << name;
        EXPECT_EQ(reader.read().size(), kSize) << name;
    }
}

} // namespace

// Qt's rendering, text included, needs an application object, so it is created before googletest
// reads its own arguments and runs the tests.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
