// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as it comes up: layout, fonts, initial state, tab order, the keyboard's
// default and cancel buttons, the p input's filter, the size lock and File > Exit.

#include "FormDriver.h"

#include "gui/PacedTimer.h"
#include "ui/StatusPanels.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class MainWindowTest : public FreshWindowsTest {
    Q_OBJECT

private slots:

    void layout_data();
    void layout();
    void clientAreaAndPlace();
    void fontsAndTextsFit();
    void initialState();
    void statusPanels();
    void tabOrder_data();
    void tabOrder();
    void enterStartsUnlessAButtonHasTheFocus();
    void escapeOnlyWhileStopIsEnabled();
    void typedCharactersDoNotReachTheP();
    void deleteKeyEditsTheP();
    void choosingAnEntrySetsTheP();
    void sizeIsLocked();
    void exitClosesTheWindow();
};

void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    const struct {
        const char* name;
        QRect geometry;
    } rows[] = {
        {"Label1", {40, 3, 167, 16}},          {"Label2", {40, 51, 193, 16}},          {"Label3", {40, 99, 221, 16}},
        {"Label4", {176, 27, 35, 16}}, // 2 px more than designed: "(5-50)" is wider in Liberation Sans
        {"Label5", {312, 3, 150, 16}},         {"Label6", {104, 272, 77, 16}},         {"Label7", {376, 272, 77, 16}},
        {"Label8", {40, 147, 98, 16}},         {"StatusBar1", {0, 596, 549, 19}},      {"kEdit", {40, 24, 121, 21}},
        {"NEdit", {40, 72, 121, 21}},          {"pComboBox", {40, 120, 121, 21}},      {"PGrid", {312, 24, 161, 176}},
        {"SenderGrid", {16, 296, 257, 261}},   {"RecieverGrid", {288, 296, 257, 261}}, {"Start", {16, 568, 97, 25}},
        {"RadioGroup1", {32, 208, 241, 57}},   {"DemoRB", {40, 232, 105, 17}},         {"ExpRB", {152, 232, 105, 17}},
        {"Stop", {256, 568, 97, 25}},          {"Pause", {136, 568, 97, 25}},          {"TrackBar", {32, 168, 169, 33}},
        {"ProgressBar1", {376, 576, 150, 17}},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.geometry;
}

void MainWindowTest::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // The lookup covers only direct children of the client area. DemoRB and ExpRB are therefore
    // siblings laid over RadioGroup1, and their rows are in client-area coordinates. A widget
    // moved into a container would no longer be found, and the test would fail at the QVERIFY.
    auto* widget = c_->ClientArea->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    // The comparison is exact, so a widget that is one pixel off or one pixel wider than designed
    // fails its row.
    QCOMPARE(widget->geometry(), geometry);
}

void MainWindowTest::clientAreaAndPlace()
{
    TROSOJForm& form = c_->form;
    QCOMPARE(form.windowTitle(), u"РОС-ОЖ"_s);
    QCOMPARE(c_->ClientArea->size(), QSize(549, 615));
    // The menu bar lies above the client area, and the window ends where the client area does.
    QCOMPARE(c_->ClientArea->geometry().top(), form.menuBar()->geometry().bottom() + 1);
    // The form's height therefore equals the menu bar's height plus the client area's 615. Its
    // width equals the client area's 549, which leaves no frame or margin inside the form.
    QCOMPARE(form.size(), QSize(549, c_->ClientArea->geometry().bottom() + 1));
    QCOMPARE(form.pos(), QPoint(323, 8));
    QVERIFY(!form.windowIcon().isNull());
    // value(0) of an empty list is an invalid QSize, so an icon that has no pixmap sizes also
    // fails here, not only one of the wrong size.
    QCOMPARE(form.windowIcon().availableSizes().value(0), QSize(32, 32));
}

void MainWindowTest::fontsAndTextsFit()
{
    QCOMPARE(c_->kEdit->font().family(), u"Liberation Sans"_s);
    // The edits and grids use 11 px, while every direct-child label checked in the loop below uses
    // 13 px.
    QCOMPARE(c_->kEdit->font().pixelSize(), 11);
    QCOMPARE(c_->PGrid->font().pixelSize(), 11);
    const auto labels = c_->ClientArea->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // The eight labels are Label1 to Label8. Adding another direct-child label to the client area
    // changes this count.
    QCOMPARE(labels.size(), 8);
    for (const QLabel* label : labels) {
        const QFont font = label->font();
        QCOMPARE(font.family(), u"Liberation Sans"_s);
        QCOMPARE(font.pixelSize(), 13);
        // Only the two labels at y 272, above the sender and receiver grids, are bold.
        const bool bold = label->objectName() == u"Label6"_s || label->objectName() == u"Label7"_s;
        QCOMPARE(font.bold(), bold);
        // The label's preferred width must fit its designed width. On failure the message names
        // the label and the width it needs.
        QVERIFY2(label->sizeHint().width() <= label->width(),
                 qPrintable(u"%1 needs %2"_s.arg(label->objectName()).arg(label->sizeHint().width())));
    }
    // Unlike the label search, this search is recursive, so push buttons and radio buttons at any
    // depth must fit their text.
    for (const QAbstractButton* button : c_->ClientArea->findChildren<QAbstractButton*>())
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName()));
}

void MainWindowTest::initialState()
{
    QCOMPARE(c_->kEdit->text(), u"5"_s);
    QCOMPARE(c_->NEdit->text(), u"3000"_s);
    QCOMPARE(c_->pComboBox->currentText(), u"99"_s);
    // Index -1 with text "99" means the combo box's edit field holds the text while no list entry
    // is selected.
    QCOMPARE(c_->pComboBox->currentIndex(), -1);
    QVERIFY(c_->DemoRB->isChecked());
    QVERIFY(!c_->ExpRB->isChecked());
    QVERIFY(c_->Start->isEnabled());
    QVERIFY(!c_->Pause->isEnabled());
    QVERIFY(!c_->Stop->isEnabled());
    QCOMPARE(c_->Start->text(), u"Начать передачу"_s);
    QCOMPARE(c_->Pause->text(), u"Пауза"_s);
    QCOMPARE(c_->Stop->text(), u"Стоп"_s);
    QVERIFY(!c_->Timer->isEnabled());
    // The timer stays at interval 0 until Start. After Start it reads 500, the slider's initial
    // value, as the Enter test checks.
    QCOMPARE(c_->Timer->interval(), 0);
    QCOMPARE(c_->TrackBar->value(), 500);
    QCOMPARE(c_->TrackBar->minimum(), 0);
    QCOMPARE(c_->TrackBar->maximum(), 1000);
    QCOMPARE(c_->TrackBar->tickInterval(), 100);
    QCOMPARE(c_->TrackBar->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(c_->ProgressBar1->value(), 0);
    QCOMPARE(c_->ProgressBar1->maximum(), 100);
    QVERIFY(c_->TraceEmpty());
    QCOMPARE(c_->Exit1->text(), u"&Exit"_s);
    QCOMPARE(c_->form.menuBar()->actions().size(), 1);
    QCOMPARE(c_->form.menuBar()->actions().first()->text(), u"File"_s);
    // QTRY waits because focus reaches kEdit only once the event loop has activated the window.
    QTRY_COMPARE(QApplication::focusWidget(), c_->kEdit);
}

void MainWindowTest::statusPanels()
{
    const gui::StatusPanels& bar = *c_->StatusBar1;
    // The three panels are 170, 170 and 209 px wide, which adds up to 549, the width of the
    // window.
    QCOMPARE(bar.panelRect(0), QRect(0, 0, 170, 19));
    QCOMPARE(bar.panelRect(1), QRect(170, 0, 170, 19));
    QCOMPARE(bar.panelRect(2), QRect(340, 0, 209, 19));
    for (int panel = 0; panel < 3; ++panel)
        QVERIFY(bar.panelText(panel).isEmpty());
}

// Each row lists the focus chain from kEdit, one name per Tab. Only the checked radio button
// appears. Stop and Pause appear only while a run has them enabled. The chain ends back at kEdit.
void MainWindowTest::tabOrder_data()
{
    QTest::addColumn<bool>("experiment");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("order");
    const QStringList head = {u"NEdit"_s, u"pComboBox"_s, u"Start"_s};
    QTest::newRow("idle, demonstration") << false << false
                                         << head + QStringList{u"DemoRB"_s, u"TrackBar"_s, u"kEdit"_s};
    QTest::newRow("idle, experiment") << true << false << head + QStringList{u"ExpRB"_s, u"TrackBar"_s, u"kEdit"_s};
    QTest::newRow("running demonstration")
        << false << true << head + QStringList{u"DemoRB"_s, u"Stop"_s, u"Pause"_s, u"TrackBar"_s, u"kEdit"_s};
}

void MainWindowTest::tabOrder()
{
    QFETCH(bool, experiment);
    QFETCH(bool, running);
    QFETCH(QStringList, order);
    // The experiment mode is chosen before Start, so a row can set both states.
    if (experiment)
        QTest::mouseClick(c_->ExpRB, Qt::LeftButton);
    if (running)
        QTest::mouseClick(c_->Start, Qt::LeftButton);
    // Starting from kEdit makes the first Tab land on NEdit, the head of every row.
    c_->kEdit->setFocus();
    QStringList seen;
    // One Tab is pressed per expected name. The row's final kEdit checks that the chain wraps
    // around.
    for (qsizetype i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(seen, order);
    // A started run is stopped again. The watcher's count of 1 shows that Stop raised exactly one
    // modal window.
    if (running) {
        ModalWatcher watcher;
        QTest::mouseClick(c_->Stop, Qt::LeftButton);
        QCOMPARE(watcher.Closed(), 1);
    }
}

void MainWindowTest::enterStartsUnlessAButtonHasTheFocus()
{
    c_->kEdit->setFocus();
    // Enter in a line edit goes to Start, the default button. Start enables Stop and starts the
    // timer at the slider's 500.
    QTest::keyClick(c_->kEdit, Qt::Key_Return);
    QVERIFY(c_->Stop->isEnabled());
    QVERIFY(c_->Timer->isEnabled());
    QCOMPARE(c_->Timer->interval(), 500);

    // A focused push button takes Enter itself.
    c_->Pause->setFocus();
    // With Pause focused, keypad Enter clicks Pause rather than Start. Pause relabels itself
    // "Возобновить" and halts the timer.
    QTest::keyClick(c_->Pause, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(c_->Pause->text(), u"Возобновить"_s);
    QVERIFY(!c_->Timer->isEnabled());

    ModalWatcher watcher;
    c_->Stop->setFocus();
    // Return on a focused Stop ends the run, and the run ends with one modal window, as with a
    // mouse click.
    QTest::keyClick(c_->Stop, Qt::Key_Return);
    QCOMPARE(watcher.Closed(), 1);
    QVERIFY(!c_->Stop->isEnabled());
}

void MainWindowTest::escapeOnlyWhileStopIsEnabled()
{
    ModalWatcher watcher;
    c_->NEdit->setFocus();
    QTest::keyClick(c_->NEdit, Qt::Key_Escape);
    // The wait gives any modal window time to appear before the count of 0 is taken as proof that
    // Escape did nothing while idle.
    QTest::qWait(50);
    QCOMPARE(watcher.Closed(), 0);

    QTest::mouseClick(c_->Start, Qt::LeftButton);
    c_->pComboBox->setFocus();
    QTest::keyClick(c_->pComboBox, Qt::Key_Escape);
    // While a run is going on, Escape acts as Stop even from the combo box.
    QCOMPARE(watcher.Closed(), 1);
    QVERIFY(!c_->Stop->isEnabled());
    QVERIFY(!c_->Timer->isEnabled());
}

void MainWindowTest::typedCharactersDoNotReachTheP()
{
    QComboBox& p = *c_->pComboBox;
    p.setFocus();
    // Typed digits and letters, Backspace and a paste from the clipboard all leave the text "99"
    // and the ten entries unchanged.
    QTest::keyClicks(&p, u"123 abc"_s);
    QTest::keyClick(&p, Qt::Key_Backspace);
    QTest::keyClick(&p, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.currentText(), u"99"_s);
    QCOMPARE(p.count(), 10);
}

void MainWindowTest::deleteKeyEditsTheP()
{
    QComboBox& p = *c_->pComboBox;
    p.setFocus();
    QTest::keyClick(&p, Qt::Key_Home);
    QTest::keyClick(&p, Qt::Key_Delete);
    // Home followed by Delete removes the leading 9 of "99". The Delete key still edits the field,
    // although typed characters do not.
    QCOMPARE(p.currentText(), u"9"_s);

    // Enter in the field clicks Start and adds nothing to the list.
    QTest::keyClick(&p, Qt::Key_Return);
    QVERIFY(c_->Stop->isEnabled());
    // Enter started the run without appending "9" to the list, which keeps its 10 entries.
    QCOMPARE(p.count(), 10);
    ModalWatcher watcher;
    QTest::keyClick(&p, Qt::Key_Escape);
    QCOMPARE(watcher.Closed(), 1);
}

void MainWindowTest::choosingAnEntrySetsTheP()
{
    // Entry 3 holds "999" and entry 9 holds "99999", so choosing an entry replaces the field's
    // text.
    c_->ChooseP(3);
    QCOMPARE(c_->pComboBox->currentText(), u"999"_s);
    c_->ChooseP(9);
    QCOMPARE(c_->pComboBox->currentText(), u"99999"_s);
}

void MainWindowTest::sizeIsLocked()
{
    TROSOJForm& form = c_->form;
    const QSize designed = form.size();
    // A resize request is ignored, and the designed size stays.
    form.resize(800, 700);
    QCOMPARE(form.size(), designed);
    form.showMaximized();
    // Maximising is undone asynchronously, so QTRY polls until the maximised state is gone. The
    // client area keeps 549 x 615 throughout.
    QTRY_VERIFY(!(form.windowState() & Qt::WindowMaximized));
    QCOMPARE(c_->ClientArea->size(), QSize(549, 615));
    form.move(100, 50);
    // The size is locked, but the window can still be moved.
    QTRY_COMPARE(form.pos(), QPoint(100, 50));
}

void MainWindowTest::exitClosesTheWindow()
{
    // Run the application's loop as the program does: File > Exit ends it at once, without a
    // question, also while a demonstration is in progress.
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // A zero-delay single shot makes Exit trigger only after exec() below has started the loop.
    QTimer::singleShot(0, c_->Exit1, &QAction::trigger);
    QTimer giveUp;
    // If Exit fails to end the loop, the loop exits with 1 after 10 s. The test then fails on the
    // returned value instead of hanging.
    giveUp.callOnTimeout(qApp, [] { QApplication::exit(1); });
    giveUp.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!c_->form.isVisible());
    // Exactly one lastWindowClosed signal shows that the form was the last window and was closed
    // once.
    QCOMPARE(lastClosed.size(), 1);
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
