// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's exports: the transmissions as CSV equal the runner's log of the same run, byte for
// byte, after a full run and after some steps; a write that fails leaves no file; the chart's
// PNG and SVG are pictures of the chart with a title that says what it shows.
#include "LabDriver.h"

#include "sim/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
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
    void chartFilesCarryTheirTitle_data();
    void chartFilesCarryTheirTitle();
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

void LabFilesTest::chartFilesCarryTheirTitle_data()
{
    QTest::addColumn<labui::Language>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("Russian") << labui::Language::Russian
                             << u"Пропускная способность от k — эксперимент, p = 499 (2*10^-3), R = 60; опыт при N = 300"_s;
    QTest::newRow("English") << labui::Language::English
                             << u"Throughput against k — experiment, p = 499 (2*10^-3), R = 60; measured with N = 300"_s;
}

void LabFilesTest::chartFilesCarryTheirTitle()
{
    QFETCH(labui::Language, language);
    QFETCH(QString, title);
    labtest::LabDriver lab(language);
    lab.enter({u"selective"_s, u"experiment"_s, u"10"_s, u"300"_s, u"499"_s, u"60"_s, u"2"_s});
    QTest::mouseClick(lab.button("full"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(lab.window().control().State() == lab::RunState::Completed, 60000);
    QTemporaryDir folder;
    lab.window().exportChartTo(folder.filePath(u"chart.svg"_s));
    lab.window().exportChartTo(folder.filePath(u"chart.png"_s));
    // The SVG's title, and the same words drawn at its top (in runs of text, a word or a few each).
    const QString svg = QString::fromUtf8(contents(folder.filePath(u"chart.svg"_s)));
    QVERIFY(svg.contains(u"<title>"_s + title + u"</title>"_s));
    QString drawn;
    for (const QRegularExpressionMatch& text : QRegularExpression(u">([^<]*)</text>"_s).globalMatch(svg))
        drawn += text.captured(1);
    QVERIFY2(drawn.startsWith(title), qPrintable(drawn.left(200)));
    // In the PNG, ink across the top as wide as the title in bold.
    const QImage png(folder.filePath(u"chart.png"_s));
    QFont bold;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int left = png.width();
    int right = -1;
    for (int y = 0; y < metrics.height() + 4; ++y)
        for (int x = 0; x < png.width(); ++x)
            if (qGray(png.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    QVERIFY2(right - left >= metrics.horizontalAdvance(title) * 9 / 10,
             qPrintable(u"%1 to %2"_s.arg(left).arg(right)));
}

QTEST_MAIN(LabFilesTest)
#include "tst_labfiles.moc"
