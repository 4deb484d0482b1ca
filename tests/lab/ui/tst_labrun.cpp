// SPDX-License-Identifier: GPL-3.0-or-later
// Runs in the lab's window against the runner: Step makes one transmission at a time, Start and
// Stop pace and end a run, a full run ends with the runner's counts and its last transmissions,
// and a stop ends a full run at once. The diagram shows each band a line of text tall at any R,
// and wait's line idle while A waits for each answer.
#include "LabDriver.h"

#include "lab/app/DiagramPainter.h"
#include "lab/app/DiagramView.h"
#include "lab/app/Palette.h"

#include "lab/core/Diagram.h"

#include <QScrollBar>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using labtest::Run;

Q_DECLARE_METATYPE(labtest::Run)

namespace {

// The counts of a log's first transmissions, as the figures give them (time aside).
QString countsOf(const QStringList& lines)
{
    int delivered = 0;
    int rerequests = 0;
    int discarded = 0;
    for (const QString& line : lines) {
        delivered += line.endsWith(u",delivered"_s);
        rerequests += line.endsWith(u",rerequested"_s);
        discarded += line.endsWith(u",discarded"_s);
    }
    return u"%1 %2 %3 %4"_s.arg(delivered).arg(rerequests).arg(lines.size()).arg(discarded);
}

QString countsShown(const labtest::LabDriver& lab)
{
    return u"%1 %2 %3 %4"_s.arg(lab.figure("delivered"), lab.figure("rerequests"), lab.figure("sent"),
                                lab.figure("discarded"));
}

void addRuns()
{
    QTest::addColumn<Run>("run");
    QTest::newRow("wait, experiment") << Run{u"wait"_s, u"experiment"_s, u"5"_s, u"300"_s, u"99"_s, u"0"_s, u"1"_s};
    QTest::newRow("wait with R, demonstration")
        << Run{u"wait"_s, u"demo"_s, u"5"_s, u"200"_s, u"99"_s, u"30"_s, u"1700000000"_s};
    QTest::newRow("go-back, R 60") << Run{u"goback"_s, u"experiment"_s, u"20"_s, u"500"_s, u"99"_s, u"60"_s, u"5"_s};
    QTest::newRow("selective, demonstration, R 100")
        << Run{u"selective"_s, u"demo"_s, u"10"_s, u"400"_s, u"199"_s, u"100"_s, u"42"_s};
    QTest::newRow("go-back, long blocks, 5000 blocks")
        << Run{u"goback"_s, u"experiment"_s, u"200"_s, u"5000"_s, u"999"_s, u"1000"_s, u"3"_s};
}

} // namespace

class LabRunTest : public QObject {
    Q_OBJECT

private slots:
    void stepsAreTheRunnersTransmissions_data() { addRuns(); }
    void stepsAreTheRunnersTransmissions();
    void startPacesAndStopEnds();
    void fullRunEndsWithTheRunnersCounts_data() { addRuns(); }
    void fullRunEndsWithTheRunnersCounts();
    void stopEndsAFullRunAtOnce();
    void diagramScrollsBackOverTheKeptHistory();
    void bandsAreALineTall_data();
    void bandsAreALineTall();
    void waitsIdleLineIsDrawn();
};

void LabRunTest::stepsAreTheRunnersTransmissions()
{
    QFETCH(Run, run);
    const labtest::BatchOutput batch = labtest::runBatch(run);
    labtest::LabDriver lab;
    lab.enter(run);
    QTest::mouseClick(lab.button("step"), Qt::LeftButton);
    QCOMPARE(lab.state(), u"На паузе"_s);
    QCOMPARE(lab.button("pause")->text(), u"Продолжить"_s);
    QCOMPARE(lab.tableRows(), batch.log.mid(1, 1));
    QCOMPARE(countsShown(lab), countsOf(batch.log.mid(1, 1)));
    // The rest by the keyboard: F7 is Step. Each step shows at once, however fast they come.
    for (int i = 2; i <= 30; ++i) {
        QTest::keyClick(&lab.window(), Qt::Key_F7);
        QCOMPARE(lab.tableRows(), batch.log.mid(1, i));
    }
    QCOMPARE(countsShown(lab), countsOf(batch.log.mid(1, 30)));
    QCOMPARE(lab.figure("seedUsed"), run.seed);
}

void LabRunTest::startPacesAndStopEnds()
{
    const Run run{u"selective"_s, u"experiment"_s, u"5"_s, u"100000"_s, u"99"_s, u"25"_s, u"11"_s};
    labtest::LabDriver lab;
    lab.enter(run);
    lab.window().findChild<QSlider*>(u"pace"_s)->setValue(1);
    QTest::keyClick(&lab.window(), Qt::Key_F5);
    QCOMPARE(lab.state(), u"Идёт передача"_s);
    QTRY_VERIFY(lab.figure("sent").toLongLong() >= 40);
    QTest::keyClick(&lab.window(), Qt::Key_F6); // pause
    QCOMPARE(lab.state(), u"На паузе"_s);
    QTest::keyClick(&lab.window(), Qt::Key_F6); // and on
    QCOMPARE(lab.state(), u"Идёт передача"_s);
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    QCOMPARE(lab.state(), u"Остановлено"_s);
    QVERIFY(!lab.button("stop")->isEnabled());
    QTest::qWait(100); // ticks that a running timer would have made
    const qint64 sent = lab.figure("sent").toLongLong();
    QTest::qWait(100);
    QCOMPARE(lab.figure("sent").toLongLong(), sent);
    const QStringList rows = lab.tableRows();
    QCOMPARE(rows.size(), std::min<qint64>(sent, 4096));
    // The runner's first transmissions of the same run, up to where the window stopped.
    // Delivering `sent` blocks takes at least `sent` transmissions.
    const labtest::BatchOutput batch =
        labtest::runBatch({run.method, run.mode, run.k, QString::number(sent), run.p, run.delay, run.seed});
    QVERIFY(batch.log.size() > sent);
    QCOMPARE(rows, batch.log.mid(1 + static_cast<qsizetype>(sent) - rows.size(), rows.size()));
}

void LabRunTest::fullRunEndsWithTheRunnersCounts()
{
    QFETCH(Run, run);
    const labtest::BatchOutput batch = labtest::runBatch(run);
    labtest::LabDriver lab;
    lab.enter(run);
    QTest::keyClick(&lab.window(), Qt::Key_F9);
    QTRY_COMPARE_WITH_TIMEOUT(lab.state(), u"Передача окончена"_s, 60000);
    QTRY_COMPARE(lab.countsLine(), batch.counts);
    // The diagram and its table show how the run ended.
    const QStringList rows = lab.tableRows();
    QCOMPARE(rows.size(), std::min<qsizetype>(batch.log.size() - 1, 4096));
    QCOMPARE(rows, batch.log.mid(batch.log.size() - rows.size()));
}

void LabRunTest::stopEndsAFullRunAtOnce()
{
    labtest::LabDriver lab;
    lab.enter({u"wait"_s, u"experiment"_s, u"5"_s, u"1000000000"_s, u"99"_s, u"0"_s, u"9"_s});
    QTest::mouseClick(lab.button("full"), Qt::LeftButton);
    QCOMPARE(lab.state(), u"Полный прогон идёт"_s);
    QVERIFY(!lab.button("start")->isEnabled());
    QTRY_VERIFY(lab.figure("sent").toLongLong() > 0); // its progress shows
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    QCOMPARE(lab.state(), u"Остановлено"_s); // answered within the click
    QVERIFY(lab.button("start")->isEnabled());
    QTRY_VERIFY(!lab.tableRows().isEmpty());
    const qint64 sent = lab.figure("sent").toLongLong();
    QVERIFY(sent < 1'000'000'000);
    const QStringList rows = lab.tableRows();
    QCOMPARE(rows.size(), std::min<qint64>(sent, 4096));
    // wait's slot is its step: the last row is the last transmission counted.
    QCOMPARE(rows.last().section(u',', 0, 0).toLongLong(), sent - 1);
}

void LabRunTest::diagramScrollsBackOverTheKeptHistory()
{
    labtest::LabDriver lab;
    lab.enter({u"goback"_s, u"experiment"_s, u"5"_s, u"3000"_s, u"99"_s, u"60"_s, u"2"_s});
    QTest::mouseClick(lab.button("full"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(lab.state(), u"Передача окончена"_s, 60000);
    auto* diagram = lab.window().findChild<labui::DiagramView*>(u"diagram"_s);
    const lab::History& history = lab.window().control().Recent();
    QCOMPARE(history.Size(), lab::kHistory);
    const lab::Geometry geometry = lab::Geometry::Of(*lab.window().control().Shown());
    const std::int64_t latest = lab::LatestTop(history, geometry, diagram->span());
    const std::int64_t earliest = lab::EarliestTop(history, geometry);
    QVERIFY(earliest < latest);
    // At the end the view follows the run's newest transmissions.
    QVERIFY(diagram->following());
    QCOMPARE(diagram->top(), latest);
    QScrollBar* bar = diagram->verticalScrollBar();
    bar->setValue(bar->minimum());
    QVERIFY(!diagram->following());
    QCOMPARE(diagram->top(), earliest);
    // Half way back, then at the end again, where it follows.
    bar->setValue(bar->maximum() / 2);
    const std::int64_t middle = diagram->top();
    QVERIFY(earliest < middle && middle < latest);
    bar->setValue(bar->maximum());
    QVERIFY(diagram->following());
    QCOMPARE(diagram->top(), latest);
}

void LabRunTest::bandsAreALineTall_data()
{
    QTest::addColumn<Run>("run");
    QTest::newRow("wait, R 0") << Run{u"wait"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"0"_s, u"1"_s};
    QTest::newRow("wait, R 200") << Run{u"wait"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"200"_s, u"1"_s};
    QTest::newRow("go-back, R 200") << Run{u"goback"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"200"_s, u"1"_s};
    QTest::newRow("selective, R 1000, k 20")
        << Run{u"selective"_s, u"demo"_s, u"20"_s, u"100"_s, u"99"_s, u"1000"_s, u"1"_s};
}

void LabRunTest::bandsAreALineTall()
{
    QFETCH(Run, run);
    labtest::LabDriver lab;
    lab.enter(run);
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(&lab.window(), Qt::Key_F7);
    auto* diagram = lab.window().findChild<labui::DiagramView*>(u"diagram"_s);
    const lab::Geometry geometry = lab::Geometry::Of(*lab.window().control().Shown());
    const QFontMetricsF metrics(diagram->font());
    const double plot = labui::diagramPlot(QRectF(diagram->viewport()->rect()), metrics).height();
    const std::int64_t span = diagram->span();
    QVERIFY(span <= geometry.DefaultSpan());
    const double band = static_cast<double>(geometry.timing.length) * plot / static_cast<double>(span);
    QVERIFY2(band >= metrics.height() * 0.99, qPrintable(u"a band %1 px tall"_s.arg(band)));
    // The view ends with the newest answer of the span it shows.
    QCOMPARE(diagram->top(), lab::LatestTop(lab.window().control().Recent(), geometry, span));
    QVERIFY(!lab::FrameOf(lab.window().control().Recent(), geometry, diagram->top(), span).bands.empty());
}

void LabRunTest::waitsIdleLineIsDrawn()
{
    labtest::LabDriver lab;
    lab.enter({u"wait"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"60"_s, u"1"_s});
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&lab.window(), Qt::Key_F7);
    auto* diagram = lab.window().findChild<labui::DiagramView*>(u"diagram"_s);
    const lab::Geometry geometry = lab::Geometry::Of(*lab.window().control().Shown());
    QVERIFY(!lab::FrameOf(lab.window().control().Recent(), geometry, diagram->top(), diagram->span()).waits.empty());
    // The idle line's colour in the plot, above the legend that names it.
    const QImage image = diagram->viewport()->grab().toImage();
    const QRect plot = labui::diagramPlot(QRectF(image.rect()), QFontMetricsF(diagram->font())).toRect();
    const QColor idle = labui::palette::kReddishPurple;
    int drawn = 0;
    for (int y = plot.top(); y < plot.bottom(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            drawn += std::abs(pixel.red() - idle.red()) + std::abs(pixel.green() - idle.green()) +
                         std::abs(pixel.blue() - idle.blue()) <
                     30;
        }
    QVERIFY2(drawn > 20, qPrintable(u"%1 pixels of the idle line"_s.arg(drawn)));
}

QTEST_MAIN(LabRunTest)
#include "tst_labrun.moc"
