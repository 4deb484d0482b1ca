// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a screen reader finds them through Qt's accessibility interfaces: every input
// named by its caption, the grids as tables of their cells' texts, and a run's trace, report,
// status panels and progress read as the screen shows them.

#include "FormDriver.h"

#include "ui/StatusPanels.h"
#include "ui/StopUnit.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// This is an index into pComboBox's list, not a value of p. traceIsReadAsShown chooses it so that
// the cells it compares hold known texts.
constexpr int kNeverCorrupted = 9; // pComboBox's "99999": no demonstration draw reaches p - 7

// The interface is owned by Qt's accessibility cache, not the caller. An object without one stops
// the run, so the helpers below never check for null.
QAccessibleInterface& Accessible(QObject* object)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    if (!accessible)
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    return *accessible;
}

QString Name(QObject* object)
{
    return Accessible(object).text(QAccessible::Name);
}

// A grid's cell as the table interface gives it.
QString CellName(QTableWidget* grid, int row, int column)
{
    // cellAt's result is used unchecked, so `row` and `column` must lie inside the table.
    return Accessible(grid).tableInterface()->cellAt(row, column)->text(QAccessible::Name);
}

// Reads the same rows and column as MainControls::Trace, but through accessibility, so the two
// lists compare entry by entry.
QStringList TraceRead(QTableWidget* grid)
{
    QStringList texts;
    for (int row = 0; row < sim::kTraceRows; ++row)
        texts << CellName(grid, row, 1);
    return texts;
}

// The status bar's children that a screen reader reads, in order.
QStringList PanelsRead(gui::StatusPanels* bar)
{
    QStringList texts;
    QAccessibleInterface& accessible = Accessible(bar);
    // Only children with the StaticText role are kept; any other child of the status bar is
    // skipped. The order is that of the child indexes.
    for (int i = 0; i < accessible.childCount(); ++i) {
        const QAccessibleInterface* panel = accessible.child(i);
        if (panel->role() == QAccessible::StaticText)
            texts << panel->text(QAccessible::Name);
    }
    return texts;
}

} // namespace

// Each slot with a _data twin runs once per row of its data table, each time on windows freshly
// opened by FreshWindowsTest.
class AccessibilityTest : public FreshWindowsTest {
    Q_OBJECT

private slots:

    void captionsNameTheirControls_data();
    void captionsNameTheirControls();
    void comboBoxReadsItsTextAndOpensItsList();
    void gridsAreTablesOfTheirTexts_data();
    void gridsAreTablesOfTheirTexts();
    void traceIsReadAsShown();
    void reportIsReadAsShown();
};

// Label1 and Label2 name captions in both windows, so each row says which window to search. The
// control's name doubles as the row's name, so a failure reports which control failed.
void AccessibilityTest::captionsNameTheirControls_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    const struct {
        bool inDialog;
        const char16_t* control;
        const char16_t* caption;
    } rows[] = {
        {false, u"kEdit", u"Label1"},    {false, u"NEdit", u"Label2"},      {false, u"pComboBox", u"Label3"},
        {false, u"PGrid", u"Label5"},    {false, u"SenderGrid", u"Label6"}, {false, u"RecieverGrid", u"Label7"},
        {false, u"TrackBar", u"Label8"}, {true, u"NrecEdit", u"Label1"},    {true, u"NrepEdit", u"Label2"},
    };
    for (const auto& row : rows) {
        const QString control = QString::fromUtf16(row.control);
        QTest::newRow(qPrintable(control)) << row.inDialog << control << QString::fromUtf16(row.caption);
    }
}

void AccessibilityTest::captionsNameTheirControls()
{
    QFETCH(bool, inDialog);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QWidget& window = inDialog ? static_cast<QWidget&>(*StopForm) : c_->form;
    QWidget* widget = window.findChild<QWidget*>(control);
    const QLabel* label = window.findChild<QLabel*>(caption);
    QVERIFY(widget && label);
    QCOMPARE(label->buddy(), widget);
    QVERIFY(!label->text().isEmpty());
    QVERIFY(!label->text().contains(u'&')); // no access key
    // The accessible Name must equal the caption's text exactly, not merely contain it.
    QCOMPARE(Name(widget), label->text());
}

// The box starts on "99"; after ChooseP(3) its Value follows the new entry. The showMenu action
// must open the list, and QTRY_VERIFY waits for the popup to become visible. hidePopup closes it
// again before the test ends.
void AccessibilityTest::comboBoxReadsItsTextAndOpensItsList()
{
    QAccessibleInterface& box = Accessible(c_->pComboBox);
    QCOMPARE(box.role(), QAccessible::ComboBox);
    QCOMPARE(box.text(QAccessible::Value), u"99"_s);
    c_->ChooseP(3);
    QCOMPARE(box.text(QAccessible::Value), u"999"_s);
    QCOMPARE(box.text(QAccessible::Name), u"Параметр, определяющий ошибку"_s);
    QVERIFY(box.state().editable);
    QVERIFY(!box.state().expanded);

    QAccessibleActionInterface* actions = box.actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(c_->pComboBox->view()->isVisible());
    QVERIFY(box.state().expanded);
    c_->pComboBox->hidePopup();
}

// The expected first cell shows that the table interface reads the real texts, not just the right
// row and column counts.
void AccessibilityTest::gridsAreTablesOfTheirTexts_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("firstCell");
    QTest::newRow("PGrid") << u"PGrid"_s << u"10^-2"_s;
    QTest::newRow("SenderGrid") << u"SenderGrid"_s << u"ИСТОЧНИК"_s;
    QTest::newRow("RecieverGrid") << u"RecieverGrid"_s << u"ПРИЕМНИК"_s;
}

void AccessibilityTest::gridsAreTablesOfTheirTexts()
{
    QFETCH(QString, grid);
    QFETCH(QString, firstCell);
    auto* table = c_->form.findChild<QTableWidget*>(grid);
    QVERIFY(table);
    QAccessibleInterface& accessible = Accessible(table);
    QCOMPARE(accessible.role(), QAccessible::Table);
    QAccessibleTableInterface* cells = accessible.tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), table->rowCount());
    QCOMPARE(cells->columnCount(), table->columnCount());
    QCOMPARE(CellName(table, 0, 0), firstCell);
    // Every cell is compared with its item's text, and item() is dereferenced, so every cell of
    // these grids must hold an item.
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column)
            QCOMPARE(CellName(table, row, column), table->item(row, column)->text());
    }
}

void AccessibilityTest::traceIsReadAsShown()
{
    c_->ChooseP(kNeverCorrupted);
    // Waits up to 5 s for sender row 1 to fill, then pauses, so the trace stays still while both
    // readings are taken.
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!c_->Trace(sim::Station::Sender)[1].isEmpty(), 5000);
    QTest::mouseClick(c_->Pause, Qt::LeftButton);
    QCOMPARE(CellName(c_->SenderGrid, 1, 1), u"ФАА1ИИИИИКК"_s);
    QCOMPARE(CellName(c_->RecieverGrid, 1, 1), u"Квитанция"_s);
    for (const sim::Station station : {sim::Station::Sender, sim::Station::Receiver})
        QCOMPARE(TraceRead(c_->Grid(station)), c_->Trace(station));

    // The report clears the trace, and the reader hears it cleared.
    ModalWatcher watcher;
    // The watcher exists before the click because Stop brings up a modal report. QTRY_COMPARE then
    // waits until the watcher has seen it closed.
    QTest::mouseClick(c_->Stop, Qt::LeftButton);
    QTRY_COMPARE(watcher.Closed(), 1);
    QVERIFY(c_->TraceEmpty());
    QCOMPARE(TraceRead(c_->SenderGrid).join(QString()), QString());
    QCOMPARE(TraceRead(c_->RecieverGrid).join(QString()), QString());
}

void AccessibilityTest::reportIsReadAsShown()
{
    QTest::mouseClick(c_->ExpRB, Qt::LeftButton);
    // SetInputs takes N first, so this is 2000 blocks at k = 5 in experiment mode.
    c_->SetInputs(u"2000"_s, u"5"_s);
    // progress and maximum start at -1, so if the callback never ran, the later comparisons with
    // 2000 fail.
    struct {
        QStringList panelsShown, panelsRead;
        QString delivered, rerequests, rerequestsShown;
        double progress = -1, maximum = -1;
    } seen;
    // The callback runs while the report dialog is open, so it captures the panels, the dialog's
    // fields and the progress bar as they stand at that moment, before closing resets them.
    ModalWatcher watcher([&](QWidget& modal) {
        const StopControls dialog(modal);
        seen.panelsShown = {c_->StatusBar1->panelText(0), c_->StatusBar1->panelText(1), c_->StatusBar1->panelText(2)};
        seen.panelsRead = PanelsRead(c_->StatusBar1);
        seen.delivered = Accessible(dialog.NrecEdit).text(QAccessible::Value);
        seen.rerequests = Accessible(dialog.NrepEdit).text(QAccessible::Value);
        seen.rerequestsShown = dialog.NrepEdit->text();
        QAccessibleValueInterface* progress = Accessible(c_->ProgressBar1).valueInterface();
        seen.progress = progress->currentValue().toDouble();
        seen.maximum = progress->maximumValue().toDouble();
    });
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    // A 20 s timeout allows the whole 2000-block run to finish and its report to close.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.Closed(), 1, 20000);

    // Each panel must read exactly as shown, and the bar must stand at its maximum of 2000 while
    // the report is open.
    QCOMPARE(seen.panelsShown.first(), u"Всего переданно: 2000"_s);
    QCOMPARE(seen.panelsRead, seen.panelsShown);
    QCOMPARE(seen.delivered, u"2000"_s);
    QCOMPARE(seen.rerequests, seen.rerequestsShown);
    QCOMPARE(seen.progress, 2000.0);
    QCOMPARE(seen.maximum, 2000.0);
    // After the report the bar is back at 0, for the reader too.
    QCOMPARE(Accessible(c_->ProgressBar1).valueInterface()->currentValue().toDouble(), 0.0);
}

// QTEST_MAIN supplies main, which runs every private slot. The .moc include is needed because this
// .cpp file declares a Q_OBJECT class.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
