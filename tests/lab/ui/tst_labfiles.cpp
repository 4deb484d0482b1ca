// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's exports: the transmissions as CSV equal the runner's log of the same run, byte for
// byte, after a full run and after some steps; a write that fails leaves no file; the chart's
// PNG and SVG are pictures of the chart with a title that says what it shows. A scenario saved
// from the File menu opens again in another window as the same run, faults and all; a file that
// is no scenario, or cannot be read, says why and changes nothing. A long export holds the window
// but Exit until it ends, its Cancel leaves nothing behind, and closing the window meanwhile
// stops it the same way and closes the window.
#include "LabDriver.h"

#include "lab/core/Scenarios.h"

#include "tests/gui/ModalWatcher.h"

#include "sim/base/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
using labtest::Run;

namespace {

// Files of this process may not grow past `bytes` while it lives; a write past it fails with
// EFBIG, as the signal the kernel would send first is ignored.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*signal_)(int) = SIG_DFL;
};

} // namespace

Q_DECLARE_METATYPE(labtest::Run)

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool isEmpty(const QTemporaryDir& folder)
{
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

// A run whose log takes seconds to write: time to see the export's progress and act on it.
const Run kLongRun{u"selective"_s, u"experiment"_s, u"5"_s, u"20000000"_s, u"99"_s, u"100"_s, u"1"_s};

// The lab after the full run of kLongRun.
void runLong(labtest::LabDriver& lab)
{
    lab.enter(kLongRun);
    QTest::mouseClick(lab.button("full"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(lab.state(), u"Передача окончена"_s, 120000);
}

// Shows the export's progress dialog to `whileShown` once it has come up, as a user acts on what
// the screen shows.
class ProgressWatcher {
public:
    ProgressWatcher(const QWidget& window, std::function<void(QProgressDialog&)> whileShown)
    {
        poll_.callOnTimeout([this, &window, whileShown = std::move(whileShown)] {
            auto* progress = window.findChild<QProgressDialog*>(u"ExportProgress"_s);
            if (!progress || !progress->isVisible())
                return;
            poll_.stop();
            ++seen_;
            whileShown(*progress);
        });
        poll_.start(10);
    }

    int seen() const { return seen_; }

private:
    QTimer poll_;
    int seen_ = 0;
};

// What of the window a user could use now: its fields, buttons and menus' items, by name.
QStringList usable(labtest::LabDriver& lab)
{
    QStringList names;
    const std::pair<const char*, const QWidget*> widgets[] = {
        {"k", lab.edit("k")},
        {"method", lab.combo("method")},
        {"start", lab.button("start")},
        {"step", lab.button("step")},
        {"pace", lab.window().findChild<QSlider*>(u"pace"_s)},
        {"clearFaults", lab.toolButton("clearFaults")},
        {"journal", lab.journal()}};
    for (const auto& [name, widget] : widgets)
        if (widget->isEnabled())
            names << QString::fromLatin1(name);
    for (const char* key : {"export.log", "export.png", "scenario.save", "scenario.load", "journal.export",
                            "journal.clear", "language.english", "help", "exit"})
        if (lab.action(key)->isEnabled())
            names << QString::fromLatin1(key);
    return names;
}

} // namespace

class LabFilesTest : public QObject {
    Q_OBJECT

private slots:
    void csvIsTheRunnersLog_data();
    void csvIsTheRunnersLog();
    void failedWriteLeavesNothing();
    void aWriteStoppedByTheSystemSaysWhy();
    void chartAsPngAndSvg();
    void chartFilesCarryTheirTitle_data();
    void chartFilesCarryTheirTitle();
    void scenarioOpensAgainAsTheSameRun();
    void aFileThatIsNoScenarioSaysWhy_data();
    void aFileThatIsNoScenarioSaysWhy();
    void anExportHoldsTheWindowTillCancelled();
    // Last: it ends the application's loop, as the program's window does.
    void exitStopsTheExport();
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

// A disk that fills up, here a file-size limit (ulimit -f) that makes the writes fail as a full
// disk does: the message gives the system's reason, not Qt's "Unknown error".
void LabFilesTest::aWriteStoppedByTheSystemSaysWhy()
{
    labtest::LabDriver lab;
    lab.enter({});
    QTest::mouseClick(lab.button("full"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(lab.state(), u"Передача окончена"_s, 60000);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"transmissions.csv"_s);
    QString message;
    {
        const FileSizeLimit limit(512);
        try {
            lab.window().exportLogTo(path);
        } catch (const sim::Exception& error) {
            message = QString::fromStdU16String(error.Message());
        }
    }
    QCOMPARE(message, u"Не удалось записать '%1': %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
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

namespace {

// Chooses `item` of the File menu and, in the file dialog it opens, the file at `path`.
void chooseFile(labtest::LabDriver& lab, const char* item, const QString& path)
{
    const ModalWatcher watcher([&](QWidget& modal) {
        if (!qobject_cast<QFileDialog*>(&modal))
            return;
        modal.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(path);
        QTest::keyClick(&modal, Qt::Key_Return);
    });
    lab.choose("file", item);
    QTRY_COMPARE(watcher.Closed(), 1);
    // The keys go to the window again, as a window manager gives it back its focus.
    lab.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&lab.window()));
}

} // namespace

void LabFilesTest::scenarioOpensAgainAsTheSameRun()
{
    Run run{u"goback"_s, u"experiment"_s, u"20"_s, u"8"_s, u"999"_s, u"60"_s, u"7"_s};
    run.window = u"3"_s;
    run.modulo = u"5"_s;
    run.answerP = u"9999"_s;
    run.timer = u"120"_s;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"lesson.json"_s);
    QStringList rows;
    QString counts;
    {
        labtest::LabDriver lab;
        lab.enter(run);
        QTest::keyClick(&lab.window(), Qt::Key_F7);
        QTest::mouseClick(lab.toolButton("corruptNext"), Qt::LeftButton);
        QTest::keyClick(&lab.window(), Qt::Key_F7);
        QTest::mouseClick(lab.toolButton("loseNext"), Qt::LeftButton);
        for (int i = 0; i < 6; ++i)
            QTest::keyClick(&lab.window(), Qt::Key_F7);
        rows = lab.mechanicsRows();
        counts = lab.countsLine();
        chooseFile(lab, "scenario.save", path);
        // Written whole, as the core writes the run shown.
        QCOMPARE(contents(path), QByteArray::fromStdString(*lab.window().control().ScenarioText()));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"lesson.json"_s});
    }
    labtest::LabDriver again;
    chooseFile(again, "scenario.load", path);
    QCOMPARE(again.shownInputs(), labtest::inputsOf(run));
    QCOMPARE(again.window().findChild<QLabel*>(u"faults"_s)->text(),
             u"Выбранные сбои: передача 1 искажена, ответ 2 потерян"_s); // the re-request was answer 1
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(&again.window(), Qt::Key_F7);
    QCOMPARE(again.mechanicsRows(), rows);
    QCOMPARE(again.countsLine(), counts);
}

void LabFilesTest::aFileThatIsNoScenarioSaysWhy_data()
{
    QTest::addColumn<QByteArray>("contents"); // none: no file at all
    QTest::addColumn<QString>("message");     // a pattern: the rest of the message is the reader's
    const auto exactly = [](const QString& text) { return u"^"_s + QRegularExpression::escape(text) + u"$"_s; };
    QTest::newRow("not JSON") << "{ \"format\": "_ba
                              << u"^"_s + QRegularExpression::escape(u"Файл не прочитан как JSON: "_s) + u".+$"_s;
    QTest::newRow("no scenario") << "{}"_ba
                                 << exactly(u"Это не сценарий РОС-ОЖ: нет поля \"format\": \"rosoj-scenario\""_s);
    const std::string_view shipped = lab::ShippedScenarioText("wait-lost-receipt-two-numbers");
    QByteArray offTheList(shipped.data(), static_cast<qsizetype>(shipped.size()));
    offTheList.replace("\"p\": 99999", "\"p\": 12345");
    QTest::newRow("p off the lab's list")
        << offTheList << exactly(u"Поле \"p\" сценария: значение '12345' лаборатория не принимает."_s);
    QTest::newRow("no file") << QByteArray() << u"^Не удалось прочитать '.*missing\\.json': .+$"_s;
}

void LabFilesTest::aFileThatIsNoScenarioSaysWhy()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QString path = folder.filePath(u"missing.json"_s);
    if (!contents.isEmpty()) {
        path = folder.filePath(u"scenario.json"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    labtest::LabDriver lab;
    lab.enter({u"selective"_s, u"experiment"_s, u"7"_s, u"50"_s, u"999"_s, u"25"_s, u"4"_s});
    const QString shown = labtest::messageOf([&] { lab.window().openScenarioFrom(path); });
    QVERIFY2(QRegularExpression(message).match(shown).hasMatch(), qPrintable(shown));
    // The inputs are as they were.
    QCOMPARE(lab.edit("k")->text(), u"7"_s);
    QCOMPARE(lab.combo("method")->currentIndex(), 2);
    QCOMPARE(lab.window().findChild<QLabel*>(u"faults"_s)->text(), u"Выбранные сбои: сбоев не выбрано"_s);
}

void LabFilesTest::anExportHoldsTheWindowTillCancelled()
{
    labtest::LabDriver lab;
    runLong(lab);
    const QStringList before = usable(lab);
    auto* pace = lab.window().findChild<QSlider*>(u"pace"_s);
    const int paceBefore = pace->value();
    QStringList held;
    const ProgressWatcher watcher(lab.window(), [&](QProgressDialog& progress) {
        held = usable(lab);
        // The window's own keys wait too, also where the user has gone back to the window.
        lab.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&lab.window()));
        QTest::keyClick(&lab.window(), Qt::Key_Right, Qt::ControlModifier);
        QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
    });
    QTemporaryDir folder;
    lab.window().exportLogTo(folder.filePath(u"transmissions.csv"_s));
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(held, QStringList{u"exit"_s});
    QCOMPARE(pace->value(), paceBefore);
    QCOMPARE(usable(lab), before);
    QVERIFY(isEmpty(folder));
}

// The window manager's close box and Exit's key (which the offscreen platform does not bind)
// make the same close request; the smoke test makes them on a real X server.
void LabFilesTest::exitStopsTheExport()
{
    labtest::LabDriver lab;
    runLong(lab);
    const ProgressWatcher watcher(lab.window(), [&](QProgressDialog&) { lab.choose("file", "exit"); });
    QTemporaryDir folder;
    QTimer::singleShot(0, &lab.window(), [&] { lab.window().exportLogTo(folder.filePath(u"transmissions.csv"_s)); });
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QTimer giveUp;
    giveUp.callOnTimeout(qApp, [] { QApplication::exit(1); });
    giveUp.start(60000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(watcher.seen(), 1);
    QVERIFY(!lab.window().isVisible());
    QCOMPARE(lastClosed.size(), 1);
    QVERIFY(isEmpty(folder));
}

QTEST_MAIN(LabFilesTest)
#include "tst_labfiles.moc"
