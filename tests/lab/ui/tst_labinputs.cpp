// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input: whichever control starts a new run, the error box names what is wrong, focus goes
// to the field that holds it, and the run shown, its figures and its table stay as they were;
// settings of the mechanics that do not go together are refused at the field to change.
// The inputs of a going run are read-only, so they are edited once it is stopped.
#include "LabDriver.h"

#include "tests/gui/ModalWatcher.h"

#include <QMessageBox>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Drives the lab window through LabDriver to check how it refuses input. The first test enters a
// go-back setup, steps three times, stops, and snapshots the state line, counts, table rows and
// shown setup. It then types bad text into one field, clicks Start or Full run, captures the
// message box, and checks focus, selection and an unchanged snapshot. The second test enters
// mechanics that conflict and checks that a Step click gives the expected message, focuses the
// named field and shows no setup. Run is declared a metatype so it can serve as a data column.
Q_DECLARE_METATYPE(labtest::Run)

class LabInputsTest : public QObject {
    Q_OBJECT

private slots:
    void badInputShowsItsMessageAndChangesNothing_data();
    void badInputShowsItsMessageAndChangesNothing();
    void settingsThatDoNotGoTogetherAreRefusedAtTheirField_data();
    void settingsThatDoNotGoTogetherAreRefusedAtTheirField();
};

// Each row gives the field's driver name, the text typed into it, the button clicked and the exact
// message expected.
void LabInputsTest::badInputShowsItsMessageAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("message");
    QTest::newRow("k not a number, Start")
        << "k"_ba << u"abc"_s << "start"_ba << u"Длина информационной части k: 'abc' — не целое число."_s;
    QTest::newRow("k below 0, Start") << "k"_ba << u"-1"_s << "start"_ba
                                      << u"'-1': длина информационной части не может быть меньше 0."_s;
    QTest::newRow("no block, Full run") << "blocks"_ba << u"0"_s << "full"_ba
                                        << u"'0': число блоков должно быть не меньше 1."_s;
    // The value is one more than the upper bound the message states, so it checks the top edge of
    // the range.
    QTest::newRow("R too long, Start") << "delay"_ba << u"1000000000001"_s << "start"_ba
                                       << u"'1000000000001': время на ответ должно быть от 0 до 1000000000000."_s;
    // A non-numeric R gets the same range message as an out-of-range one.
    QTest::newRow("R not a number, Full run")
        << "delay"_ba << u"six"_s << "full"_ba << u"'six': время на ответ должно быть от 0 до 1000000000000."_s;
    QTest::newRow("seed not whole, Full run")
        << "seed"_ba << u"1.5"_s << "full"_ba << u"'1.5': начальное число должно быть целым."_s;
    QTest::newRow("no window, Start") << "window"_ba << u"0"_s << "start"_ba
                                      << u"'0': окно — целое число не меньше 1 (пусто — без ограничения)"_s;
    QTest::newRow("one number for go-back, Full run")
        << "modulo"_ba << u"1"_s << "full"_ba << u"'1': РОС-НПбл и РОС-АП нужны хотя бы два номера (M ≥ 2)"_s;
    QTest::newRow("timer below 0, Start")
        << "timer"_ba << u"-1"_s << "start"_ba
        << u"'-1': таймер — целое число от 0 до 1000000000000 (пусто — без таймера)"_s;
}

void LabInputsTest::badInputShowsItsMessageAndChangesNothing()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, control);
    QFETCH(QString, message);
    labtest::LabDriver lab;
    lab.enter({u"goback"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"12"_s, u"7"_s});
    // A run to keep: three transmissions, paused.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(lab.button("step"), Qt::LeftButton);
    // The step clicks are polled until three rows appear, so the snapshot holds a run with
    // content.
    QTRY_COMPARE(lab.table()->model()->rowCount(), 3);
    // The run is stopped before the snapshot because a running run's inputs are read-only and
    // could not be edited.
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    const QString state = lab.state();
    const QString counts = lab.countsLine();
    const QStringList rows = lab.tableRows();
    // The setup is copied so the later checks compare against the values from before the bad
    // click.
    const lab::Setup shown = *lab.window().control().Shown();

    lab.edit(field.constData())->setText(text);
    QString shownMessage;
    QString title;
    {
        const ModalWatcher watcher([&](QWidget& modal) {
            if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
                shownMessage = box->text();
                title = box->windowTitle();
            }
        });
        QTest::mouseClick(lab.button(control.constData()), Qt::LeftButton);
        QCOMPARE(watcher.Closed(), 1);
    }
    QCOMPARE(shownMessage, message);
    QCOMPARE(title, u"РОС-ОЖ: лаборатория"_s);
    // The field the window gives the keyboard to, once the box has given it back.
    QCOMPARE(lab.window().focusWidget(), lab.edit(field.constData()));
    // The whole bad text is selected, so typing replaces it at once.
    QCOMPARE(lab.edit(field.constData())->selectedText(), text);

    // The wait gives any change the chance to reach the screen before the comparisons.
    QTest::qWait(100); // a repaint that a change would have made
    QCOMPARE(lab.state(), state);
    QCOMPARE(lab.countsLine(), counts);
    QCOMPARE(lab.tableRows(), rows);
    QCOMPARE(lab.window().control().Shown()->run.seed, shown.run.seed);
    QCOMPARE(lab.window().control().Shown()->run.delay, shown.run.delay);
    // A refused start must leave the run stopped rather than start a new one.
    QCOMPARE(lab.window().control().State(), lab::RunState::Stopped);
}

void LabInputsTest::settingsThatDoNotGoTogetherAreRefusedAtTheirField_data()
{
    QTest::addColumn<labtest::Run>("run");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("message");
    labtest::Run lossy{u"goback"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"12"_s, u"7"_s};
    // The lossy row sets answerP and no timer, which the message says station A then cannot
    // notice.
    lossy.answerP = u"999"_s;
    QTest::newRow("answers lost without a timer")
        << lossy << "timer"_ba << u"Потерянный ответ станция А замечает только по таймеру: задайте таймер T."_s;
    labtest::Run hasty{u"wait"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"12"_s, u"7"_s};
    hasty.timer = u"11"_s;
    QTest::newRow("wait's timer shorter than R")
        << hasty << "timer"_ba
        << u"'11': у РОС-ОЖ таймер должен быть не короче времени на ответ R, иначе он сработает раньше ответа."_s;
    labtest::Run windowed{u"wait"_s, u"experiment"_s, u"5"_s, u"100"_s, u"99"_s, u"12"_s, u"7"_s};
    windowed.window = u"2"_s;
    QTest::newRow("a window for wait")
        << windowed << "window"_ba
        << u"У РОС-ОЖ станция А держит один блок, окно всегда 1: оставьте поле окна пустым."_s;
}

void LabInputsTest::settingsThatDoNotGoTogetherAreRefusedAtTheirField()
{
    QFETCH(labtest::Run, run);
    QFETCH(QByteArray, field);
    QFETCH(QString, message);
    labtest::LabDriver lab;
    lab.enter(run);
    // messageOf returns the text of the box that the Step click raises.
    QCOMPARE(labtest::messageOf([&] { QTest::mouseClick(lab.button("step"), Qt::LeftButton); }), message);
    QCOMPARE(lab.window().focusWidget(), lab.edit(field.constData()));
    // The window has no shown setup afterwards, so the refused settings never started a run.
    QVERIFY(lab.window().control().Shown() == nullptr);
}

QTEST_MAIN(LabInputsTest)
#include "tst_labinputs.moc"
