// SPDX-License-Identifier: GPL-3.0-or-later
// Experiment runs driven through the main window: a run that completes, Stop during a run, and
// closing the window while the worker runs.

#include "FormDriver.h"

#include "gui/PacedTimer.h"
#include "ui/StatusPanels.h"
#include "ui/Unit1.h"

#include "sim/method/Trace.h"
#include "tests/support/PlainExperiment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::int64_t kSeed = 1700000000;

} // namespace

class ExperimentTest : public FreshWindowsTest {
    Q_OBJECT

private slots:
    void init(); // in experiment mode

    void completedExperimentShowsItsEndUntilReported();
    void stopEndsTheExperimentWithOneReport();
    void closingTheWindowEndsTheWorker();
    void idleBarIsEmptyAfterNoBlocks_data();
    void idleBarIsEmptyAfterNoBlocks();

private:
    // p = 8: every character is corrupted in an experiment, so it runs until stopped.
    void StartEndlessExperiment();

    const FixedClock clock_{kSeed};
};

void ExperimentTest::init()
{
    FreshWindowsTest::init();
    QTest::mouseClick(c_->ExpRB, Qt::LeftButton);
    QVERIFY(c_->ExpRB->isChecked());
}

void ExperimentTest::StartEndlessExperiment()
{
    c_->pComboBox->setFocus();
    QTest::keyClick(c_->pComboBox, Qt::Key_End);
    QTest::keyClick(c_->pComboBox, Qt::Key_Left);
    QTest::keyClick(c_->pComboBox, Qt::Key_Delete);
    QCOMPARE(c_->pComboBox->currentText(), u"9"_s);
    QTest::mouseClick(c_->Start, Qt::LeftButton);
}

void ExperimentTest::completedExperimentShowsItsEndUntilReported()
{
    c_->SetInputs(u"2000"_s, u"5"_s);
    struct {
        QString delivered;
        QStringList sender, receiver;
        int progress = -1, maximum = -1;
        bool pauseEnabled = true;
    } seen;
    ModalWatcher watcher([&](QWidget& modal) {
        const StopControls dialog(modal);
        seen.delivered = dialog.NrecEdit->text();
        seen.sender = c_->Trace(sim::Station::Sender);
        seen.receiver = c_->Trace(sim::Station::Receiver);
        seen.progress = c_->ProgressBar1->value();
        seen.maximum = c_->ProgressBar1->maximum();
        seen.pauseEnabled = c_->Pause->isEnabled();
    });
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QVERIFY(!c_->Pause->isEnabled());
    QVERIFY(c_->Stop->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(watcher.Closed(), 1, 20000);

    // The trace the same steps from the same seed leave, worked out by the core on this thread.
    const sim::TraceTable expected = reference::PlainExperiment(2000, 5, 99, kSeed).trace;
    QCOMPARE(seen.delivered, u"2000"_s);
    QCOMPARE(seen.maximum, 2000);
    QCOMPARE(seen.progress, 2000);
    QCOMPARE(seen.sender, TraceColumn(expected, sim::Station::Sender));
    QCOMPARE(seen.receiver, TraceColumn(expected, sim::Station::Receiver));
    QVERIFY(!seen.pauseEnabled);

    QVERIFY(c_->TraceEmpty());
    QCOMPARE(c_->ProgressBar1->value(), 0);
    QVERIFY(!c_->Stop->isEnabled());
    QVERIFY(!c_->Pause->isEnabled());
}

void ExperimentTest::stopEndsTheExperimentWithOneReport()
{
    StartEndlessExperiment();
    QTRY_VERIFY_WITH_TIMEOUT(c_->Trace(sim::Station::Receiver).contains(u"Запрос"_s), 5000);
    QVERIFY(!c_->Pause->isEnabled());
    QString delivered, rerequests, panel1;
    ModalWatcher watcher([&](QWidget& modal) {
        const StopControls dialog(modal);
        delivered = dialog.NrecEdit->text();
        rerequests = dialog.NrepEdit->text();
        panel1 = c_->StatusBar1->panelText(1);
    });
    QTest::mouseClick(c_->Stop, Qt::LeftButton);
    QCOMPARE(watcher.Closed(), 1);
    QCOMPARE(delivered, u"0"_s);
    QVERIFY(rerequests.toLongLong() > 0);
    QCOMPARE(panel1, u"Перезапросов: "_s + rerequests);

    // Nothing of the stopped worker reaches the screen, and no second report comes.
    QTest::qWait(200);
    QCOMPARE(watcher.Closed(), 1);
    QVERIFY(c_->TraceEmpty());
    QCOMPARE(c_->ProgressBar1->value(), 0);
    QVERIFY(!c_->Stop->isEnabled());
    QVERIFY(!c_->Timer->isEnabled());
}

void ExperimentTest::closingTheWindowEndsTheWorker()
{
    StartEndlessExperiment();
    QTRY_VERIFY_WITH_TIMEOUT(c_->Trace(sim::Station::Receiver).contains(u"Запрос"_s), 5000);
    ModalWatcher watcher;
    c_->Exit1->trigger();
    QVERIFY(!c_->form.isVisible());
    // The worker has ended: its display changes stop, and no report or tick follows.
    const QStringList sender = c_->Trace(sim::Station::Sender);
    QTest::qWait(200);
    QCOMPARE(c_->Trace(sim::Station::Sender), sender);
    QCOMPARE(watcher.Closed(), 0);
    QVERIFY(!c_->Timer->isEnabled());
}

void ExperimentTest::idleBarIsEmptyAfterNoBlocks_data()
{
    QTest::addColumn<QString>("n");
    QTest::newRow("N = 0") << u"0"_s;
    QTest::newRow("N = -3") << u"-3"_s;
}

void ExperimentTest::idleBarIsEmptyAfterNoBlocks()
{
    // An experiment of no blocks leaves the bar's range empty; the idle bar still looks as it
    // did at the start, empty and still, through the demonstration that follows.
    QFETCH(QString, n);
    QProgressBar& bar = *c_->ProgressBar1;
    const QImage idle = bar.grab().toImage();
    c_->SetInputs(n, u"5"_s);
    ModalWatcher watcher;
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QTRY_COMPARE(watcher.Closed(), 1);
    QCOMPARE(bar.maximum(), bar.minimum());
    QCOMPARE(bar.grab().toImage(), idle);

    QTest::mouseClick(c_->DemoRB, Qt::LeftButton);
    c_->SetInputs(u"3000"_s, u"5"_s);
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QTest::qWait(200);
    QCOMPARE(bar.grab().toImage(), idle);
    QTest::mouseClick(c_->Stop, Qt::LeftButton);
    QTRY_COMPARE(watcher.Closed(), 2);
}

QTEST_MAIN(ExperimentTest)
#include "tst_experiment.moc"
