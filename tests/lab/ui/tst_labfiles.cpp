// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's exports: the transmissions as CSV equal the runner's log of the same run, byte for
// byte, after a full run and after some steps; a write that fails leaves no file; the chart's
// PNG and SVG are pictures of the chart.
#include "LabDriver.h"

#include "sim/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using labtest::Run;

Q_DECLARE_METATYPE(labtest::Run)

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class LabFilesTest : public QObject {
    Q_OBJECT

private slots:
    void csvIsTheRunnersLog_data();
    void csvIsTheRunnersLog();
    void failedWriteLeavesNothing();
    void chartAsPngAndSvg();
};

void LabFilesTest::csvIsTheRunnersLog_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<int>("steps"); // 0: a full run
    QTest::newRow("wait, full run") << Run{u"wait"_s, u"experiment"_s, u"5"_s, u"3000"_s, u"99"_s, u"0"_s, u"1"_s} << 0;
    QTest::newRow("go-back, full run, R 60")
        << Run{u"goback"_s, u"experiment"_s, u"20"_s, u"2000"_s, u"99"_s, u"60"_s, u"5"_s} << 0;
    QTest::newRow("selective, demonstration, full run")
        << Run{u"selective"_s, u"demo"_s, u"10"_s, u"1500"_s, u"199"_s, u"100"_s, u"1700000000"_s} << 0;
    QTest::newRow("go-back, 17 steps") << Run{u"goback"_s, u"demo"_s, u"10"_s, u"100"_s, u"99"_s, u"60"_s, u"3"_s}
                                       << 17;
}

void LabFilesTest::csvIsTheRunnersLog()
{
    QFETCH(Run, run);
    QFETCH(int, steps);
    const labtest::BatchOutput batch = labtest::runBatch(run);
    labtest::LabDriver lab;
    lab.enter(run);
    if (steps == 0) {
        QTest::mouseClick(lab.button("full"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(lab.state(), u"Передача окончена"_s, 60000);
    } else {
        for (int i = 0; i < steps; ++i)
            QTest::mouseClick(lab.button("step"), Qt::LeftButton);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(u"transmissions.csv"_s);
    lab.window().exportLogTo(path);
    QByteArray expected = batch.logText;
    if (steps != 0) // the header and the first transmissions
        expected = expected.left(static_cast<qsizetype>(batch.log.mid(0, steps + 1).join(u'\n').toUtf8().size() + 1));
    QCOMPARE(contents(path), expected);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"transmissions.csv"_s});
}

void LabFilesTest::failedWriteLeavesNothing()
{
    labtest::LabDriver lab;
    lab.enter({});
    QTest::mouseClick(lab.button("step"), Qt::LeftButton);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"missing/transmissions.csv"_s);
    QString message;
    try {
        lab.window().exportLogTo(path);
    } catch (const sim::Exception& error) {
        message = QString::fromStdU16String(error.Message());
    }
    QVERIFY2(message.startsWith(u"Не удалось записать '%1': "_s.arg(path)), qPrintable(message));
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void LabFilesTest::chartAsPngAndSvg()
{
    labtest::LabDriver lab;
    QTemporaryDir folder;
    lab.window().exportChartTo(folder.filePath(u"chart.png"_s));
    lab.window().exportChartTo(folder.filePath(u"chart.svg"_s));
    const QImage png(folder.filePath(u"chart.png"_s));
    QCOMPARE(png.size(), QSize(1200, 800));
    // Not a blank page: the curves' colours are on it.
    QSet<QRgb> colours;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            colours.insert(png.pixel(x, y));
    QVERIFY(colours.contains(qRgb(0x00, 0x72, 0xB2)));
    QVERIFY(colours.contains(qRgb(0x00, 0x9E, 0x73)));
    const QSvgRenderer svg(folder.filePath(u"chart.svg"_s));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 1200, 800));
    QVERIFY(contents(folder.filePath(u"chart.svg"_s)).contains(u"Пропускная способность от k"_s.toUtf8()));
}

QTEST_MAIN(LabFilesTest)
#include "tst_labfiles.moc"
