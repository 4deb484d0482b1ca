// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's mechanics in the lab's window against the runner: each lesson that ships with
// the lab, chosen from the Scenarios menu and stepped to its end, is the runner's run, counts,
// table and exported log; faults chosen between steps make the runner's run with the same lists;
// the marks of a lost answer, a timer, a copy and a block taken for another stand at their
// transmissions in the table and are painted in the diagram, whose bands say them in their
// tooltips; the stations' cells move with each step; the three methods side by side are the
// runner's three runs of one seed; and where the theory is the textbook's approximation the
// figures and the chart say so.
#include "LabDriver.h"

#include "lab/app/DiagramPainter.h"
#include "lab/app/DiagramView.h"
#include "lab/app/LabText.h"
#include "lab/app/Palette.h"
#include "lab/app/TransmissionModel.h"

#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace Qt::Literals::StringLiterals;
using labtest::Run;
using Column = labui::TransmissionModel::Column;

// Registers Run with Qt's meta-type system so it can be a QTest data column and be read back with
// QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(labtest::Run)

namespace {

// The lessons as the runner runs them.
Run lesson(const QString& method, const QString& blocks, const QString& window, const QString& modulo,
           const QString& timer, const QString& lose)
{
    // Every lesson shares the mode, k, the two fixed figures and seed 1; only the method, block
    // count, window, modulo, timer and lost answers differ between lessons.
    Run run{method, u"experiment"_s, u"20"_s, blocks, u"99999"_s, u"60"_s, u"1"_s};
    run.window = window;
    run.modulo = modulo;
    run.timer = timer;
    run.lose = lose;
    // The wait lessons leave the step limit empty, while go-back and selective lessons cap the run
    // at 1000 steps.
    run.maxSteps = method == u"wait"_s ? QString() : u"1000"_s;
    return run;
}

// With modulo 1 every block carries number 0, so the copy sent after the lost receipt cannot be
// told from a new block; the two-number lesson below differs only in that.
const Run kWaitOneNumber = lesson(u"wait"_s, u"3"_s, {}, u"1"_s, u"60"_s, u"0"_s);
const Run kWaitTwoNumbers = lesson(u"wait"_s, u"3"_s, {}, u"2"_s, u"60"_s, u"0"_s);
// Lose lists are ranges: "0:3" loses answers 0 through 3, which the faults label lists as four
// lost answers, and "0:2" in the next lesson as three.
const Run kGoBackWindowEqualsNumbers = lesson(u"goback"_s, u"6"_s, u"4"_s, u"4"_s, u"100"_s, u"0:3"_s);
const Run kSelectiveWindowOverHalf = lesson(u"selective"_s, u"6"_s, u"3"_s, u"4"_s, u"100"_s, u"0:2"_s);

// A file that cannot be opened gives an empty array, so a failed chart export yields no text
// elements rather than an error.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads one table cell through the model in the given role, so the same helper serves the
// displayed text and the accessible description.
QString cell(const labtest::LabDriver& lab, int row, int column, int role = Qt::DisplayRole)
{
    return lab.table()->model()->index(row, column).data(role).toString();
}

// The pixels of `image` within `area` that are `colour`, give or take what antialiasing mixes in.
int pixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    // Channels are compared as a summed absolute difference under 30, with alpha ignored: against
    // a colour (230, 159, 0), a pixel (250, 150, 0) differs by 20 + 9 + 0 = 29 and counts, while
    // (255, 150, 0) differs by 34 and does not.
    int count = 0;
    // QRect's bottom() and right() are the last pixel inside the area, so the inclusive bounds
    // cover exactly the area.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                30;
        }
    return count;
}

} // namespace

// Each _data slot fills QTest rows that the slot of the same name reads with QFETCH. Every test
// builds its own LabDriver window, so no state carries from one test to the next.
class LabMechanicsTest : public QObject {
    Q_OBJECT

private slots:
    void lessonsAreTheRunnersRuns_data();
    void lessonsAreTheRunnersRuns();
    void lessonsThatCanStickAreNotRunFull_data();
    void lessonsThatCanStickAreNotRunFull();
    void chosenFaultsAreTheRunnersFaults_data();
    void chosenFaultsAreTheRunnersFaults();
    void faultsAreChosenBetweenStepsAndCleared();
    void marksStandAtTheirTransmissions_data();
    void marksStandAtTheirTransmissions();
    void marksArePaintedAndNamed();
    void stationsMoveWithEachStep();
    void sideBySideLanesAreTheRunnersRuns();
    void approximateTheoryIsSaidSo_data();
    void approximateTheoryIsSaidSo();
};

// Each row pairs a menu lesson with the Run the runner is given for it and with the faults label
// the lesson must show before any step.
void LabMechanicsTest::lessonsAreTheRunnersRuns_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<Run>("run");
    QTest::addColumn<QString>("faults");
    QTest::newRow("wait, no number") << "wait-lost-receipt-one-number"_ba << kWaitOneNumber
                                     << u"Выбранные сбои: ответ 0 потерян"_s;
    QTest::newRow("wait, two numbers") << "wait-lost-receipt-two-numbers"_ba << kWaitTwoNumbers
                                       << u"Выбранные сбои: ответ 0 потерян"_s;
    QTest::newRow("go-back, W = M") << "goback-window-equals-numbers"_ba << kGoBackWindowEqualsNumbers
                                    << u"Выбранные сбои: ответ 0 потерян, ответ 1 потерян, ответ 2 потерян, "
                                       "ответ 3 потерян"_s;
    QTest::newRow("selective, W over M / 2") << "selective-window-over-half"_ba << kSelectiveWindowOverHalf
                                             << u"Выбранные сбои: ответ 0 потерян, ответ 1 потерян, "
                                                "ответ 2 потерян"_s;
}

// The runner's output is computed first and independently of the window. The window is then driven
// only through its menu and keys, so any difference in counts, rows or exported text points at the
// window's own handling of the run.
void LabMechanicsTest::lessonsAreTheRunnersRuns()
{
    QFETCH(QByteArray, scenario);
    QFETCH(Run, run);
    QFETCH(QString, faults);
    const labtest::BatchOutput batch = labtest::runBatch(run);
    labtest::LabDriver lab;
    // Scenario actions are named "scenario." followed by the lesson's name in the "scenarios"
    // menu.
    lab.choose("scenarios", ("scenario." + scenario).constData());
    // Every control shows the lesson's inputs.
    QCOMPARE(lab.shownInputs(), labtest::inputsOf(run));
    QCOMPARE(lab.window().findChild<QLabel*>(u"faults"_s)->text(), faults);

    lab.stepToTheEnd();
    QCOMPARE(lab.state(), u"Передача окончена"_s);
    QCOMPARE(lab.countsLine(), batch.counts);
    // The table's rows are compared with the runner's log less its first line, while the exported
    // log must match the runner's text in full.
    QCOMPARE(lab.mechanicsRows(), batch.log.mid(1));
    QCOMPARE(lab.exportedLog(), batch.logText);
}

// Both lessons that a full run refuses: go-back with a window equal to the number count, and
// selective with a window over half of it; each row gives the message the refusal shows.
void LabMechanicsTest::lessonsThatCanStickAreNotRunFull_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("message");
    QTest::newRow("go-back, W = M") << "goback-window-equals-numbers"_ba
                                    << u"РОС-НПбл с окном не меньше числа номеров может принять копию за новый блок и "
                                       "ждать блока, которого у станции А уже нет: возьмите окно меньше числа номеров."_s;
    QTest::newRow("selective, W over M / 2")
        << "selective-window-over-half"_ba
        << u"Для этих настроек у теории нет точной формулы, и длина прогона не известна: полный прогон не начат."_s;
}

void LabMechanicsTest::lessonsThatCanStickAreNotRunFull()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, message);
    labtest::LabDriver lab;
    lab.choose("scenarios", ("scenario." + scenario).constData());
    // F9 asks for a full run; messageOf returns the text of the message that press raises, and the
    // run must stay idle afterwards.
    QCOMPARE(labtest::messageOf([&] { QTest::keyClick(&lab.window(), Qt::Key_F9); }), message);
    QCOMPARE(lab.window().control().State(), lab::RunState::Idle);
    // Refusal applies only to the full run: a single step still starts the run, which is why one
    // transmission is sent.
    QTest::mouseClick(lab.button("step"), Qt::LeftButton); // stepped, it runs
    QCOMPARE(lab.figure("sent"), u"1"_s);
}

void LabMechanicsTest::chosenFaultsAreTheRunnersFaults_data()
{
    // Fault indices count from 0: a button clicked before step 2 acts on the transmission that
    // step sends, so corruptBefore 2 gives "передача 1 искажена".
    QTest::addColumn<Run>("run"); // its faults the runner's lists of those chosen below
    QTest::addColumn<int>("corruptBefore"); // the step before which each is chosen
    QTest::addColumn<int>("loseBefore");
    QTest::addColumn<QString>("faults");
    Run wait{u"wait"_s, u"experiment"_s, u"20"_s, u"4"_s, u"99999"_s, u"60"_s, u"1"_s};
    wait.modulo = u"2"_s;
    wait.timer = u"60"_s;
    wait.corrupt = u"1"_s;
    // In the wait row, lose before step 4 means answer 3 is lost, matching the list "3" given to
    // the runner.
    wait.lose = u"3"_s; // every transmission before step 4 was answered
    QTest::newRow("wait, M = 2") << wait << 2 << 4 << u"Выбранные сбои: передача 1 искажена, ответ 3 потерян"_s;
    Run goBack{u"goback"_s, u"experiment"_s, u"20"_s, u"5"_s, u"99999"_s, u"60"_s, u"1"_s};
    goBack.timer = u"100"_s;
    goBack.corrupt = u"1"_s;
    goBack.lose = u"2"_s; // the next answer after the re-request: the dropped blocks have none
    QTest::newRow("go-back") << goBack << 2 << 4 << u"Выбранные сбои: передача 1 искажена, ответ 2 потерян"_s;
    // The selective row uses demo mode and its own figures and seed, with window 3 of 8 numbers,
    // so the window stays at no more than half the numbers.
    Run selective{u"selective"_s, u"demo"_s, u"10"_s, u"6"_s, u"99999"_s, u"40"_s, u"7"_s};
    selective.window = u"3"_s;
    selective.modulo = u"8"_s;
    selective.timer = u"60"_s;
    selective.corrupt = u"1"_s;
    selective.lose = u"2"_s; // B answers every block
    selective.maxSteps = u"1000"_s;
    // Here lose is chosen before step 3, yet answer 2 is the one lost, because B answers every
    // block, so each step's transmission has an answer of the same index.
    QTest::newRow("selective, W and M") << selective << 2 << 3
                                        << u"Выбранные сбои: передача 1 искажена, ответ 2 потерян"_s;
}

void LabMechanicsTest::chosenFaultsAreTheRunnersFaults()
{
    QFETCH(Run, run);
    QFETCH(int, corruptBefore);
    QFETCH(int, loseBefore);
    QFETCH(QString, faults);
    const labtest::BatchOutput batch = labtest::runBatch(run);
    labtest::LabDriver lab;
    lab.enter(run);
    // The loop runs until the control reports Completed; each fault button is clicked just before
    // the F7 step it is meant to affect.
    for (int step = 1; lab.window().control().State() != lab::RunState::Completed; ++step) {
        if (step == corruptBefore)
            QTest::mouseClick(lab.toolButton("corruptNext"), Qt::LeftButton);
        if (step == loseBefore)
            QTest::mouseClick(lab.toolButton("loseNext"), Qt::LeftButton);
        QTest::keyClick(&lab.window(), Qt::Key_F7);
        // QVERIFY returns from the test on failure, so a run that never completes stops the loop
        // after 999 steps instead of hanging.
        QVERIFY(step < 1000);
    }
    QCOMPARE(lab.window().findChild<QLabel*>(u"faults"_s)->text(), faults);
    // The run panel's fault figures must echo the runner's lists exactly as passed, besides the
    // counts, rows and export.
    QCOMPARE(lab.figure("runCorrupt"), run.corrupt);
    QCOMPARE(lab.figure("runLose"), run.lose);
    QCOMPARE(lab.countsLine(), batch.counts);
    QCOMPARE(lab.mechanicsRows(), batch.log.mid(1));
    QCOMPARE(lab.exportedLog(), batch.logText);
}

void LabMechanicsTest::faultsAreChosenBetweenStepsAndCleared()
{
    labtest::LabDriver lab;
    // No timer is set on this Run, so in the window the timer field starts empty until it is
    // filled in below.
    Run run{u"wait"_s, u"experiment"_s, u"20"_s, u"50"_s, u"99999"_s, u"60"_s, u"1"_s};
    lab.enter(run);
    const auto enabled = [&] {
        return QList<bool>{lab.toolButton("corruptNext")->isEnabled(), lab.toolButton("loseNext")->isEnabled(),
                           lab.toolButton("clearFaults")->isEnabled()};
    };
    // Before the first step no transmission is coming, so no fault can be aimed at one and nothing
    // is chosen to clear.
    QCOMPARE(enabled(), (QList<bool>{false, false, false})); // nothing to come yet
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    QCOMPARE(enabled(), (QList<bool>{true, false, false})); // no timer would find a lost answer
    QTest::mouseClick(lab.toolButton("corruptNext"), Qt::LeftButton);
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    // Row 1 is the transmission sent by the second step, the one the corrupt button was clicked
    // for.
    QCOMPARE(cell(lab, 1, Column::Intact), LAB_TEXT("no"));
    // F5 starts a continuous run; while it goes the fault buttons stay disabled, since faults are
    // chosen only between steps.
    QTest::keyClick(&lab.window(), Qt::Key_F5); // running: not between steps
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    // After stopping, only clearing is offered; the chosen corruption is still listed in the
    // faults label.
    QCOMPARE(enabled(), (QList<bool>{false, false, true}));
    QCOMPARE(lab.window().findChild<QLabel*>(u"faults"_s)->text(), u"Выбранные сбои: передача 1 искажена"_s);
    // Cleared, the next run has none.
    QTest::mouseClick(lab.toolButton("clearFaults"), Qt::LeftButton);
    QCOMPARE(lab.window().findChild<QLabel*>(u"faults"_s)->text(), u"Выбранные сбои: сбоев не выбрано"_s);
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    // Stopping ended the earlier run, so these two steps start a fresh one whose row 1 must be
    // intact and whose run panel shows no corruption.
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    QCOMPARE(cell(lab, 1, Column::Intact), LAB_TEXT("yes"));
    QCOMPARE(lab.figure("runCorrupt"), u"—"_s);
    // With a timer a lost answer can be found.
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    // Filling in a timer before the next run starts makes a lost answer detectable, so the lose
    // button is enabled together with corrupt.
    lab.edit("timer")->setText(u"60"_s);
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    QCOMPARE(enabled(), (QList<bool>{true, true, false}));
}

void LabMechanicsTest::marksStandAtTheirTransmissions_data()
{
    QTest::addColumn<QByteArray>("scenario");
    // Lists are indexed by table row: empty strings are rows with no mark, and answers give each
    // row's answer cell.
    QTest::addColumn<QStringList>("marks"); // each row's, in the table's words
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("wait, no number: the copy is taken for new data")
        << "wait-lost-receipt-one-number"_ba
        << QStringList{u"ответ потерян"_s, u"таймер сработал; принят за другой блок"_s, QString(), QString()}
        << QStringList{u"Квитанция 0 (потерян)"_s, u"Квитанция 0"_s, u"Квитанция 0"_s, u"Квитанция 0"_s};
    QTest::newRow("wait, two numbers: the copy is dropped")
        << "wait-lost-receipt-two-numbers"_ba
        << QStringList{u"ответ потерян"_s, u"таймер сработал; копия, отброшена"_s, QString(), QString()}
        << QStringList{u"Квитанция 1 (потерян)"_s, u"Квитанция 1"_s, u"Квитанция 0"_s, u"Квитанция 1"_s};
    // Six blocks with four lost answers give ten rows, the six originals and four copies; the
    // first three-block lessons give four rows, three blocks and one resend.
    QTest::newRow("go-back, W = M: the window's copies are taken for new blocks")
        << "goback-window-equals-numbers"_ba
        << QStringList{u"ответ потерян"_s,
                       u"ответ потерян"_s,
                       u"ответ потерян"_s,
                       u"ответ потерян"_s,
                       u"таймер сработал; принят за другой блок"_s,
                       u"принят за другой блок"_s,
                       u"принят за другой блок"_s,
                       u"принят за другой блок"_s,
                       QString(),
                       QString()}
        << QStringList{u"Квитанция 1 (потерян)"_s, u"Квитанция 2 (потерян)"_s, u"Квитанция 3 (потерян)"_s,
                       u"Квитанция 0 (потерян)"_s, u"Квитанция 1"_s,           u"Квитанция 2"_s,
                       u"Квитанция 3"_s,           u"Квитанция 0"_s,           u"Квитанция 1"_s,
                       u"Квитанция 2"_s};
}

void LabMechanicsTest::marksStandAtTheirTransmissions()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, answers);
    labtest::LabDriver lab;
    lab.choose("scenarios", ("scenario." + scenario).constData());
    lab.stepToTheEnd();
    // Checking the row count first keeps the per-row comparisons from running past the table.
    QCOMPARE(lab.table()->model()->rowCount(), marks.size());
    for (int row = 0; row < marks.size(); ++row) {
        QCOMPARE(cell(lab, row, Column::Marks), marks[row]);
        QCOMPARE(cell(lab, row, Column::Answer), answers[row]);
        // Every cell of the row tells a screen reader the row's marks.
        for (int column = 0; column < Column::ColumnCount; ++column)
            QCOMPARE(cell(lab, row, column, Qt::AccessibleDescriptionRole), marks[row]);
    }
}

void LabMechanicsTest::marksArePaintedAndNamed()
{
    labtest::LabDriver lab;
    lab.choose("scenarios", "scenario.wait-lost-receipt-one-number");
    lab.stepToTheEnd();
    auto* diagram = lab.window().findChild<labui::DiagramView*>(u"diagram"_s);
    // The viewport is grabbed after the run has ended, so the image holds the whole finished
    // diagram.
    const QImage image = diagram->viewport()->grab().toImage();
    // Only pixels inside the plot rectangle are counted, the same rectangle the painter derives
    // from the image size and the diagram's font.
    const QRect plot = labui::diagramPlot(QRectF(image.rect()), QFontMetricsF(diagram->font())).toRect();
    // The lost receipt's cross, the timer's clock, and the copy taken for new data.
    for (const auto& [colour, mark] : {std::pair{labui::palette::kOrange, "lost"},
                                       std::pair{labui::palette::kSkyBlue, "timer"},
                                       std::pair{labui::palette::kYellow, "misdelivered"}})
        QVERIFY2(pixelsOf(image, plot, colour) > 10, mark);
    // The copy taken for new data says so in its tooltip, as its row of the table does.
    const lab::Frame frame = lab::FrameOf(lab.window().control().Recent(),
                                          lab::Geometry::Of(*lab.window().control().Shown()), diagram->top(),
                                          diagram->span());
    // Band 1 is the second transmission, the copy sent by the timer after receipt 0 was lost.
    const lab::Band& copy = frame.bands.at(1);
    // The band's midpoint in line time, less the diagram's top, is scaled onto the plot: with top
    // 0, sent 60, arrived 100, span 400 and a plot 400 high starting at 20, the middle is 80 and y
    // is 100.
    const double middle = static_cast<double>(copy.sent + copy.arrived) / 2 - static_cast<double>(diagram->top());
    const QPoint at(image.width() / 2, static_cast<int>(plot.top() + middle * plot.height() / diagram->span()));
    // The tooltip event is sent synchronously to the viewport, so QToolTip holds its text by the
    // time it is compared.
    QHelpEvent help(QEvent::ToolTip, at, diagram->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(diagram->viewport(), &help);
    QCOMPARE(QToolTip::text(), u"блок 1, номер 0; принят за другой; Квитанция 0; по таймеру; таймер сработал; "
                               "принят за другой блок"_s);
    // The legend names every mark, also to a screen reader.
    const QWidget* legend = lab.window().findChild<QWidget*>(u"legend"_s);
    QCOMPARE(legend->accessibleName(), u"Обозначения"_s);
    // Each key is turned into the window's text with keyText, so the check follows the legend's
    // language rather than fixed strings.
    for (const char* key : {"mark.lost", "mark.timer", "mark.copy", "mark.misdelivered", "fate.discarded", "wait.idle"})
        QVERIFY2(legend->accessibleDescription().contains(labui::keyText(key)), key);
}

void LabMechanicsTest::stationsMoveWithEachStep()
{
    labtest::LabDriver lab;
    Run run{u"goback"_s, u"experiment"_s, u"20"_s, u"10"_s, u"99999"_s, u"60"_s, u"1"_s};
    run.window = u"4"_s;
    run.modulo = u"8"_s;
    run.timer = u"200"_s;
    lab.enter(run);
    // Captions are read as label text and the cell rows through their accessible descriptions,
    // which list each cell's block, number and state.
    const auto caption = [&](const char* name) { return lab.window().findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    const auto cells = [&](const char* name) {
        return lab.window().findChild<QWidget*>(QString::fromLatin1(name))->accessibleDescription();
    };
    struct Moment {
        int steps;
        QString sender;
        QString senderCells;
        QString receiver;
        QString receiverCells;
    };
    const Moment moments[] = {
        // Three blocks out and no answer back yet (h = 3): the window has room for one more; B
        // has taken the three.
        {3, u"Станция А: base = 1, next = 4, окно W = 4"_s,
         u"блок 1, номер 0: отправлен, не подтверждён; блок 2, номер 1: отправлен, не подтверждён; блок 3, номер 2: "
         "отправлен, не подтверждён; блок 4, номер 3: свободное место в окне"_s,
         u"Станция Б ждёт блок 4"_s, u"блок 4, номер 3: ожидается"_s},
        // The first two receipts are back before the sixth block leaves: the window moved on by two.
        {5, u"Станция А: base = 3, next = 6, окно W = 4"_s,
         u"блок 3, номер 2: отправлен, не подтверждён; блок 4, номер 3: отправлен, не подтверждён; блок 5, номер 4: "
         "отправлен, не подтверждён; блок 6, номер 5: свободное место в окне"_s,
         u"Станция Б ждёт блок 6"_s, u"блок 6, номер 5: ожидается"_s}};
    // The step count persists across moments, so the second moment presses F7 only twice more to
    // reach five steps.
    int stepped = 0;
    for (const Moment& moment : moments) {
        for (; stepped < moment.steps; ++stepped)
            QTest::keyClick(&lab.window(), Qt::Key_F7);
        QCOMPARE(caption("senderCaption"), moment.sender);
        QCOMPARE(cells("senderCells"), moment.senderCells);
        QCOMPARE(caption("receiverCaption"), moment.receiver);
        QCOMPARE(cells("receiverCells"), moment.receiverCells);
        // The receiver's cell row carries its caption as accessible name, so a screen reader names
        // the row the way the label does.
        QCOMPARE(lab.window().findChild<QWidget*>(u"receiverCells"_s)->accessibleName(), moment.receiver);
    }
    // The cells in their states' colours, which the legend names, once the window has laid them out.
    const auto painted = [&](const char* row, const QColor& colour) {
        const QImage image = lab.window().findChild<QWidget*>(QString::fromLatin1(row))->grab().toImage();
        return pixelsOf(image, image.rect(), colour);
    };
    // QTRY_VERIFY waits until the window has laid out and painted the cells; the receiver check
    // that follows needs no retry once that has happened.
    QTRY_VERIFY(painted("senderCells", labui::palette::kOrange) > 50);
    QVERIFY(painted("receiverCells", labui::palette::kSkyBlue) > 50);
    const QString legend = caption("cellLegend");
    for (const QString& state : {u"отправлен, не подтверждён"_s, u"свободное место в окне"_s, u"ожидается"_s})
        QVERIFY2(legend.contains(state), qPrintable(state));
    QVERIFY(!legend.contains(u"принят, ждёт предыдущих"_s)); // go-back's B holds nothing out of order
}

void LabMechanicsTest::sideBySideLanesAreTheRunnersRuns()
{
    // This one Run is run three times by the runner, once per method, and the lanes must match
    // each of those runs.
    const Run run{u"wait"_s, u"experiment"_s, u"20"_s, u"30"_s, u"999"_s, u"60"_s, u"5"_s};
    labtest::LabDriver lab;
    lab.enter(run);
    auto* sideBySide = lab.window().findChild<QCheckBox*>(u"sideBySide"_s);
    sideBySide->setFocus();
    // Space toggles the check box the way a keyboard user would; a full run is then disabled.
    QTest::keyClick(sideBySide, Qt::Key_Space);
    QVERIFY(lab.window().control().SideBySideOn());
    QVERIFY(!lab.button("full")->isEnabled());
    lab.stepToTheEnd();
    QCOMPARE(lab.state(), u"Передача окончена"_s);
    const QStringList methods = {u"wait"_s, u"goback"_s, u"selective"_s};
    for (const QString& method : methods) {
        Run own = run;
        own.method = method;
        // Per-lane figures carry the method as a suffix, for example "sent_goback", and the counts
        // line is rebuilt in the runner's own format to compare it whole.
        const auto figure = [&](const char* name) { return lab.figure((name + (u"_"_s + method).toLatin1()).constData()); };
        QCOMPARE(u"delivered=%1 rerequests=%2 sent=%3 discarded=%4 time=%5"_s.arg(
                     figure("delivered"), figure("rerequests"), figure("sent"), figure("discarded"), figure("time")),
                 labtest::runBatch(own).counts);
        auto* diagram = lab.window().findChild<labui::DiagramView*>(u"diagram_"_s + method);
        QVERIFY(diagram->isVisible());
        // The accessible name is looked up in sim::kMethods at the method's index in this list, so
        // the list must follow that array's order.
        QCOMPARE(diagram->accessibleName(), u"Диаграмма передачи: "_s + labui::methodText(sim::kMethods[methods.indexOf(method)]));
    }
    // The three lanes show one stretch of line time.
    const auto top = [&](const QString& method) {
        return lab.window().findChild<labui::DiagramView*>(u"diagram_"_s + method)->top();
    };
    // Equal tops for all three lanes mean their diagrams start at the same moment of line time.
    QCOMPARE(top(u"wait"_s), top(u"goback"_s));
    QCOMPARE(top(u"goback"_s), top(u"selective"_s));
    QVERIFY(!lab.window().findChild<labui::DiagramView*>(u"diagram"_s)->isVisible());
    QVERIFY(!lab.table()->isVisible());
    // One method again from the next run on.
    sideBySide->setFocus();
    QTest::keyClick(sideBySide, Qt::Key_Space);
    QVERIFY(!lab.window().control().SideBySideOn());
    // Turning side by side off takes effect on the next run: this step starts a single-method run,
    // so one transmission is sent and the single diagram and table are shown again.
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    QVERIFY(lab.window().findChild<labui::DiagramView*>(u"diagram"_s)->isVisible());
    QVERIFY(lab.table()->isVisible());
    QVERIFY(!lab.window().findChild<labui::DiagramView*>(u"diagram_goback"_s)->isVisible());
    QCOMPARE(lab.figure("sent"), u"1"_s);
}

void LabMechanicsTest::approximateTheoryIsSaidSo_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("approximate");
    // A go-back window of 2 gives the approximate theory, while an empty window gives the exact
    // one.
    QTest::newRow("go-back, W below h + 1") << u"2"_s << true;
    QTest::newRow("go-back, no window") << QString() << false;
}

void LabMechanicsTest::approximateTheoryIsSaidSo()
{
    QFETCH(QString, window);
    QFETCH(bool, approximate);
    labtest::LabDriver lab;
    Run run{u"goback"_s, u"experiment"_s, u"20"_s, u"100"_s, u"999"_s, u"60"_s, u"1"_s};
    run.window = window;
    lab.enter(run);
    // One step is taken before the fields are read, after which both the preview and theory
    // figures are checked.
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    const QString note = approximate ? u"приближение: точной формулы для этих настроек нет"_s : QString();
    for (const char* field : {"previewThroughput", "theory"}) {
        // An approximate figure begins with "≈ ", and its note label, found as the field's name
        // followed by "Note", shows only then and doubles as the field's accessible description.
        QCOMPARE(lab.figure(field).startsWith(u"≈ "_s), approximate);
        auto* shown = lab.window().findChild<QLabel*>(QString::fromLatin1(field) + u"Note"_s);
        QCOMPARE(shown->isVisible(), approximate);
        QCOMPARE(shown->text(), note);
        QCOMPARE(lab.edit(field)->accessibleDescription(), note);
    }
    // The chart's approximate curves are named in its legend.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"chart.svg"_s);
    lab.window().exportChartTo(path);
    QString drawn;
    // Every SVG text element's content is joined with '|' after each, so the check below matches
    // only an element whose whole text is "приближение", not the word inside a longer label.
    for (const QRegularExpressionMatch& text :
         QRegularExpression(u">([^<]*)</text>"_s).globalMatch(QString::fromUtf8(contents(path))))
        drawn += text.captured(1) + u'|';
    QCOMPARE(drawn.contains(u"|приближение|"_s), approximate);
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn,
// each _data slot before its test.
QTEST_MAIN(LabMechanicsTest)
#include "tst_labmechanics.moc"
