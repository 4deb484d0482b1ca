// SPDX-License-Identifier: GPL-3.0-or-later
// Demonstration runs driven through the main window: the trace, Pause, the slider, the Stop
// action and its report, failed Starts, and the results dialog.

#include "FormDriver.h"

#include "gui/PacedTimer.h"
#include "ui/StatusPanels.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The value is used as an item index in pComboBox.
constexpr int kNeverCorrupted = 9; // pComboBox's "99999": no demonstration draw reaches p - 7

// What the screen shows while the results dialog is open.
struct ReportSeen {
    QString delivered, rerequests, panel0, panel1, panel2;
    QStringList sender, receiver;
    // The defaults are the opposite of what the reports are expected to show, so a watcher that
    // never ran makes the checks fail.
    bool stopEnabled = false, pauseEnabled = true, timerEnabled = true;
    // This is the dialog's position when it opened; resultsDialogStaysWhereLeft compares it across
    // two reports.
    QPoint place;
};

} // namespace

class DemonstrationTest : public FreshWindowsTest {
    Q_OBJECT

private slots:

    void firstExchangeIsTraced();
    void completedRunIsReportedThenCleared();
    void blockCountNotPositive_data();
    void blockCountNotPositive();
    void pauseCaptionCycle();
    void sliderSetsTheInterval_data();
    void sliderSetsTheInterval();
    void sliderBeforeStartIsOverruled();
    void failedStart_data();
    void failedStart();
    void failedStartDuringRun_data();
    void failedStartDuringRun();
    void failedStartResetsReRequests();
    void resultsDialogClosesOnlyByOK_data();
    void resultsDialogClosesOnlyByOK();
    void resultsDialogStaysWhereLeft();

private:
    // Runs `act`, which ends a run, and returns what the report showed; the dialog is closed by OK.
    ReportSeen ReportOf(const std::function<void()>& act);
    QString ErrorOf(const std::function<void()>& act);
};

ReportSeen DemonstrationTest::ReportOf(const std::function<void()>& act)
{
    ReportSeen seen;
    ModalWatcher watcher([&](QWidget& modal) {
        const StopControls dialog(modal);
        seen.delivered = dialog.NrecEdit->text();
        seen.rerequests = dialog.NrepEdit->text();
        seen.panel0 = c_->StatusBar1->panelText(0);
        seen.panel1 = c_->StatusBar1->panelText(1);
        seen.panel2 = c_->StatusBar1->panelText(2);
        seen.sender = c_->Trace(sim::Station::Sender);
        seen.receiver = c_->Trace(sim::Station::Receiver);
        seen.stopEnabled = c_->Stop->isEnabled();
        seen.pauseEnabled = c_->Pause->isEnabled();
        seen.timerEnabled = c_->Timer->isEnabled();
        seen.place = modal.pos();
    });
    act();
    // QTRY macros return from the enclosing function when they fail, so the wait sits in a lambda
    // returning void that is called at once; this lets ReportOf still return a value.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(watcher.Closed(), 1, 20000); }();
    return seen;
}

QString DemonstrationTest::ErrorOf(const std::function<void()>& act)
{
    QString text;
    // The cast to a reference throws std::bad_cast if the modal window is not a QMessageBox.
    ModalWatcher watcher([&](QWidget& modal) { text = dynamic_cast<QMessageBox&>(modal).text(); });
    act();
    [&] { QTRY_COMPARE(watcher.Closed(), 1); }();
    return text;
}

void DemonstrationTest::firstExchangeIsTraced()
{
    c_->ChooseP(kNeverCorrupted);
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    // Sender row 1 gets text once the first block has been sent; Pause then freezes the trace
    // before a second exchange.
    QTRY_VERIFY_WITH_TIMEOUT(!c_->Trace(sim::Station::Sender)[1].isEmpty(), 5000);
    QTest::mouseClick(c_->Pause, Qt::LeftButton);
    const QStringList sender = c_->Trace(sim::Station::Sender);
    const QStringList receiver = c_->Trace(sim::Station::Receiver);
    // With p never corrupting a character, one exchange fills exactly the first three rows of each
    // station's trace, and the receiver's rows run in a different order.
    QCOMPARE(sender.mid(0, 3), (QStringList{u"ИИИИИ"_s, u"ФАА1ИИИИИКК"_s, u"Квитанция"_s}));
    QCOMPARE(receiver.mid(0, 3), (QStringList{u"ФАА1ИИИИИКК"_s, u"Квитанция"_s, u"ИИИИИ"_s}));
    QVERIFY(sender.mid(3).join(QString()).isEmpty());
    // During a demonstration the progress bar stays at 0.
    QCOMPARE(c_->ProgressBar1->value(), 0);

    // Stopping after one exchange reports one delivered block, and closing that report clears the
    // trace.
    const ReportSeen seen = ReportOf([&] { QTest::mouseClick(c_->Stop, Qt::LeftButton); });
    QCOMPARE(seen.delivered, u"1"_s);
    QVERIFY(c_->TraceEmpty());
}

void DemonstrationTest::completedRunIsReportedThenCleared()
{
    c_->ChooseP(kNeverCorrupted);
    // Six blocks of three characters each; the sixth exchange falls in rows 4 to 7, so sender row
    // 5 and receiver row 6 hold its text.
    c_->SetInputs(u"6"_s, u"3"_s);
    const ReportSeen seen = ReportOf([&] {
        QTest::mouseClick(c_->Start, Qt::LeftButton);
        c_->FullSpeed();
    });
    QCOMPARE(seen.delivered, u"6"_s);
    QCOMPARE(seen.rerequests, u"0"_s);
    QCOMPARE(seen.panel0, u"Всего переданно: 6"_s);
    QCOMPARE(seen.panel1, u"Перезапросов: 0"_s);
    QCOMPARE(seen.panel2, QString());
    // The sixth exchange, in row group 1, stays on view while the dialog is open.
    QCOMPARE(seen.sender[5], u"ФАА3ИИИКК"_s);
    QCOMPARE(seen.receiver[6], u"ИИИ"_s);
    // While the report is open, Stop stays enabled but Pause and the timer are off.
    QVERIFY(seen.stopEnabled);
    QVERIFY(!seen.pauseEnabled);
    QVERIFY(!seen.timerEnabled);

    QVERIFY(c_->TraceEmpty());
    QCOMPARE(c_->ProgressBar1->value(), 0);
    QVERIFY(!c_->Stop->isEnabled());
    QVERIFY(!c_->Pause->isEnabled());
    QVERIFY(c_->Start->isEnabled());
    QCOMPARE(c_->SenderGrid->item(0, 0)->text(), u"ИСТОЧНИК"_s);
    // The report's texts stay until the next report, a new Start included.
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QCOMPARE(c_->StatusBar1->panelText(0), u"Всего переданно: 6"_s);
    QCOMPARE(c_->StatusBar1->panelText(1), u"Перезапросов: 0"_s);
    // Escape sent to the k edit box ends the new run and brings up its report, so no run is left
    // behind.
    ReportOf([&] { QTest::keyClick(c_->kEdit, Qt::Key_Escape); });
}

void DemonstrationTest::blockCountNotPositive_data()
{
    QTest::addColumn<QString>("n");
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("negative") << u"-5"_s;
}

void DemonstrationTest::blockCountNotPositive()
{
    QFETCH(QString, n);
    c_->SetInputs(n, u"5"_s);
    // A zero or negative N makes Start report at once: everything is 0 and both traces stay empty.
    const ReportSeen seen = ReportOf([&] { QTest::mouseClick(c_->Start, Qt::LeftButton); });
    QCOMPARE(seen.delivered, u"0"_s);
    QCOMPARE(seen.rerequests, u"0"_s);
    QCOMPARE(seen.panel0, u"Всего переданно: 0"_s);
    QCOMPARE(seen.panel1, u"Перезапросов: 0"_s);
    QVERIFY((seen.sender + seen.receiver).join(QString()).isEmpty());
}

void DemonstrationTest::pauseCaptionCycle()
{
    QPushButton& pause = *c_->Pause;
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QVERIFY(pause.isEnabled());
    const struct {
        const char16_t* caption;
        bool running;
    } cycle[] = {{u"Возобновить", false}, {u"Пауза", true}, {u"Возобновить", false}};
    for (const auto& step : cycle) {
        QTest::mouseClick(&pause, Qt::LeftButton);
        QCOMPARE(pause.text(), QString::fromUtf16(step.caption));
        QCOMPARE(c_->Timer->isEnabled(), step.running);
    }
    // Stopped while paused: disabled, still reading "Возобновить".
    ReportOf([&] { QTest::mouseClick(c_->Stop, Qt::LeftButton); });
    QVERIFY(!pause.isEnabled());
    QCOMPARE(pause.text(), u"Возобновить"_s);

    // The next run goes while the caption says "Возобновить"; the first click only fixes the caption.
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QVERIFY(pause.isEnabled());
    QVERIFY(c_->Timer->isEnabled());
    QTest::mouseClick(&pause, Qt::LeftButton);
    QCOMPARE(pause.text(), u"Пауза"_s);
    QVERIFY(c_->Timer->isEnabled());
    // The second click is the one that actually pauses.
    QTest::mouseClick(&pause, Qt::LeftButton);
    QVERIFY(!c_->Timer->isEnabled());
    // Escape on the Pause button also ends the run with a report.
    ReportOf([&] { QTest::keyClick(&pause, Qt::Key_Escape); });
}

void DemonstrationTest::sliderSetsTheInterval_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("interval");
    // The slider's lowest position still gives a 1 ms interval.
    QTest::newRow("0 is taken as 1") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("250") << 250 << 250;
    QTest::newRow("1000") << 1000 << 1000;
}

void DemonstrationTest::sliderSetsTheInterval()
{
    QFETCH(int, position);
    QFETCH(int, interval);
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    // While the run is going, moving the slider changes the interval and the timer keeps running.
    c_->TrackBar->setValue(position);
    QCOMPARE(c_->Timer->interval(), interval);
    QVERIFY(c_->Timer->isEnabled());
    // Paused, the slider only stores its value.
    QTest::mouseClick(c_->Pause, Qt::LeftButton);
    c_->TrackBar->setValue(700);
    QCOMPARE(c_->Timer->interval(), 700);
    QVERIFY(!c_->Timer->isEnabled());
    ReportOf([&] { QTest::mouseClick(c_->Stop, Qt::LeftButton); });
}

void DemonstrationTest::sliderBeforeStartIsOverruled()
{
    // FullSpeed before any run sets the interval to 1 without starting the timer; Start then sets
    // it to 500 anyway.
    c_->FullSpeed();
    QCOMPARE(c_->Timer->interval(), 1);
    QVERIFY(!c_->Timer->isEnabled());
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QCOMPARE(c_->Timer->interval(), 500);
    ReportOf([&] { QTest::mouseClick(c_->Stop, Qt::LeftButton); });
}

void DemonstrationTest::failedStart_data()
{
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("k");
    QTest::addColumn<bool>("clearP");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters in N") << u"abc"_s << u"5"_s << false << u"'abc' is not a valid integer value."_s;
    QTest::newRow("empty N") << QString() << u"5"_s << false << u"'' is not a valid integer value."_s;
    // Parsing N rejects a trailing blank rather than trimming it.
    QTest::newRow("N with a trailing blank") << u"12 "_s << u"5"_s << false << u"'12 ' is not a valid integer value."_s;
    // Two Deletes from Home clear the two-character p value, leaving an empty string that fails to
    // parse.
    QTest::newRow("p deleted") << u"10"_s << u"5"_s << true << u"'' is not a valid integer value."_s;
    // k is limited to at most 1000000, so 1000001 is the first value refused.
    QTest::newRow("k too long") << u"10"_s << u"1000001"_s << false
                                << u"'1000001' is out of range: the data field length may be at most 1000000."_s;
}

void DemonstrationTest::failedStart()
{
    QFETCH(QString, n);
    QFETCH(QString, k);
    QFETCH(bool, clearP);
    QFETCH(QString, message);
    c_->SetInputs(n, k);
    if (clearP) {
        c_->pComboBox->setFocus();
        QTest::keyClick(c_->pComboBox, Qt::Key_Home);
        QTest::keyClick(c_->pComboBox, Qt::Key_Delete);
        QTest::keyClick(c_->pComboBox, Qt::Key_Delete);
    }
    // A failed Start begins no run: Stop, Pause and the timer stay off, the interval stays 0 and
    // the status panel stays empty.
    QCOMPARE(ErrorOf([&] { QTest::mouseClick(c_->Start, Qt::LeftButton); }), message);
    QVERIFY(!c_->Stop->isEnabled());
    QVERIFY(!c_->Pause->isEnabled());
    QVERIFY(!c_->Timer->isEnabled());
    QCOMPARE(c_->Timer->interval(), 0);
    QVERIFY(c_->StatusBar1->panelText(0).isEmpty());
}

void DemonstrationTest::failedStartDuringRun_data()
{
    QTest::addColumn<QString>("n");
    QTest::addColumn<QString>("k");
    QTest::addColumn<bool>("clearP");
    QTest::addColumn<QString>("delivered");
    // N is read and stored before p and k are checked, so when p or k fails the paused run adopts
    // the new N; for example, N = 1 with p cleared makes the original 3-block run report 1.
    QTest::newRow("N fails: N kept") << u"abc"_s << u"5"_s << false << u"3"_s;
    QTest::newRow("p fails: N taken") << u"1"_s << u"5"_s << true << u"1"_s;
    QTest::newRow("k fails: N taken") << u"2"_s << u"abc"_s << false << u"2"_s;
}

void DemonstrationTest::failedStartDuringRun()
{
    QFETCH(QString, n);
    QFETCH(QString, k);
    QFETCH(bool, clearP);
    QFETCH(QString, delivered);
    c_->ChooseP(kNeverCorrupted);
    c_->SetInputs(u"3"_s, u"5"_s);
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QTest::mouseClick(c_->Pause, Qt::LeftButton);
    c_->SetInputs(n, k);
    if (clearP) {
        c_->pComboBox->setFocus();
        QTest::keyClick(c_->pComboBox, Qt::Key_Home);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(c_->pComboBox, Qt::Key_Delete);
        QCOMPARE(c_->pComboBox->currentText(), QString());
    }
    // Only the presence of an error message matters here; its wording is covered by failedStart.
    QVERIFY(!ErrorOf([&] { QTest::mouseClick(c_->Start, Qt::LeftButton); }).isEmpty());
    // The run goes on as it was, paused.
    QVERIFY(c_->Stop->isEnabled());
    QCOMPARE(c_->Pause->text(), u"Возобновить"_s);
    const ReportSeen seen = ReportOf([&] {
        // The run is still paused, so clicking Pause (captioned "Возобновить") resumes it at full
        // speed until it completes and reports.
        c_->FullSpeed();
        QTest::mouseClick(c_->Pause, Qt::LeftButton);
    });
    QCOMPARE(seen.delivered, delivered);
}

void DemonstrationTest::failedStartResetsReRequests()
{
    // p = 9 corrupts most characters: re-requests come at once.
    c_->pComboBox->setFocus();
    QTest::keyClick(c_->pComboBox, Qt::Key_Home);
    QTest::keyClick(c_->pComboBox, Qt::Key_Delete);
    QCOMPARE(c_->pComboBox->currentText(), u"9"_s);
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    c_->FullSpeed();
    // "Запрос" in the receiver's trace shows that at least one re-request has happened.
    QTRY_VERIFY_WITH_TIMEOUT(c_->Trace(sim::Station::Receiver).contains(u"Запрос"_s), 5000);
    QTest::mouseClick(c_->Pause, Qt::LeftButton);
    c_->SetInputs(u"x"_s, u"5"_s);
    QCOMPARE(ErrorOf([&] { QTest::mouseClick(c_->Start, Qt::LeftButton); }), u"'x' is not a valid integer value."_s);
    const ReportSeen seen = ReportOf([&] { QTest::mouseClick(c_->Stop, Qt::LeftButton); });
    // The failed Start reset the re-request count even though the run itself went on, so the
    // report shows 0.
    QCOMPARE(seen.rerequests, u"0"_s);
}

void DemonstrationTest::resultsDialogClosesOnlyByOK_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter on OK") << int(Qt::Key_Return);
    QTest::newRow("Space on OK") << int(Qt::Key_Space);
}

void DemonstrationTest::resultsDialogClosesOnlyByOK()
{
    QFETCH(int, key);
    // With N = 0 the report opens as soon as Start is clicked.
    c_->SetInputs(u"0"_s, u"5"_s);
    bool stayedOpen = false;
    bool closedByKey = false;
    ModalWatcher watcher([&](QWidget& modal) {
        const StopControls dialog(modal);
        QCOMPARE(modal.windowTitle(), u"Результаты"_s);
        QCOMPARE(modal.size(), QSize(265, 178));
        QTRY_COMPARE(QApplication::focusWidget(), dialog.NrecEdit);
        // Escape, Return, keypad Enter and typed text neither close the dialog nor change
        // NrecEdit, which keeps "0".
        QTest::keyClick(dialog.NrecEdit, Qt::Key_Escape);
        QTest::keyClick(dialog.NrecEdit, Qt::Key_Return);
        QTest::keyClick(dialog.NrecEdit, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(dialog.NrecEdit, u"77"_s);
        // These checks are made inside the callback, while the dialog and its widgets still exist.
        stayedOpen = modal.isVisible() && dialog.NrecEdit->text() == u"0"_s;
        dialog.OK->setFocus();
        // Only OK closes the dialog, by Return or Space while it has the focus.
        QTest::keyClick(dialog.OK, Qt::Key(key));
        closedByKey = !modal.isVisible();
    });
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QTRY_COMPARE(watcher.Closed(), 1);
    QVERIFY(stayedOpen);
    QVERIFY(closedByKey);
    QVERIFY(!c_->Stop->isEnabled());
}

void DemonstrationTest::resultsDialogStaysWhereLeft()
{
    c_->SetInputs(u"0"_s, u"5"_s);
    QPoint first;
    {
        ModalWatcher watcher([&](QWidget& modal) {
            first = modal.pos();
            // The dialog is moved before it is closed, so the second report shows whether it
            // reopens where it was left rather than at its first position.
            modal.move(600, 420);
            modal.close(); // the close box
        });
        QTest::mouseClick(c_->Start, Qt::LeftButton);
        QTRY_COMPARE(watcher.Closed(), 1);
    }
    QCOMPARE(first, QPoint(532, 361));
    QVERIFY(!c_->Stop->isEnabled()); // the close box ends the report as OK does
    const ReportSeen again = ReportOf([&] { QTest::mouseClick(c_->Start, Qt::LeftButton); });
    QCOMPARE(again.place, QPoint(600, 420));
}

QTEST_MAIN(DemonstrationTest)
#include "tst_demonstration.moc"
