// SPDX-License-Identifier: GPL-3.0-or-later
// The window's three grids: the correspondence table's content, the station grids' labels and
// widths, and how their cells are painted.

#include "FormDriver.h"

#include "ui/Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <QAccessible>
#include <QComboBox>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class GridsTest : public FreshWindowsTest {
    Q_OBJECT

private slots:

    void correspondenceTable_data();
    void correspondenceTable();
    void stationGridsPrepared();
    void cellTextPlacement_data();
    void cellTextPlacement();
    void clickedCellKeepsItsColours();
    void focusFramesTheCurrentCell();
    void traceCellsTellTheirWholeText_data();
    void traceCellsTellTheirWholeText();
};

void GridsTest::correspondenceTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("probability");
    QTest::addColumn<QString>("p");
    // There are ten rows of probability text and p text; each row's p is also pComboBox's item at
    // the same index.
    const char16_t* const rows[][2] = {
        {u"10^-2", u"99"},      {u"5*10^-3", u"199"},  {u"2*10^-3", u"499"}, {u"10^-3", u"999"},
        {u"5*10^-4", u"1999"},  {u"2*10^-4", u"4999"}, {u"10^-4", u"9999"},  {u"5*10^-5", u"19999"},
        {u"2*10^-5", u"49999"}, {u"10^-5", u"99999"},
    };
    for (int row = 0; row < 10; ++row)
        QTest::addRow("row %d", row) << row << QString::fromUtf16(rows[row][0]) << QString::fromUtf16(rows[row][1]);
}

void GridsTest::correspondenceTable()
{
    QFETCH(int, row);
    QFETCH(QString, probability);
    QFETCH(QString, p);
    QTableWidget& grid = *c_->PGrid;
    QCOMPARE(grid.rowCount(), 10);
    QCOMPARE(grid.columnCount(), 2);
    QCOMPARE(grid.item(row, 0)->text(), probability);
    QCOMPARE(grid.item(row, 1)->text(), p);
    QCOMPARE(c_->pComboBox->itemText(row), p);
    // Every cell is on view: no scrolling, no scroll bar.
    for (int column = 0; column < 2; ++column)
        QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(row, column))));
    // Each correspondence cell measures 77 x 16, not counting its grid lines.
    QCOMPARE(grid.visualRect(grid.model()->index(row, 0)).size(), QSize(77, 16));
    QVERIFY(!grid.verticalScrollBar()->isVisible());
    QVERIFY(!grid.horizontalScrollBar()->isVisible());
}

void GridsTest::stationGridsPrepared()
{
    // The labels repeat every four rows, the fourth row being blank; row 14, for example, gets
    // labels[2].
    const QStringList sender = {u"ИСТОЧНИК"_s, u"ПЕРЕДАТЧИК"_s, u"ПРИЕМНИК"_s, {}};
    const QStringList receiver = {u"ПРИЕМНИК"_s, u"ПЕРЕДАТЧИК"_s, u"ПОЛУЧАТЕЛЬ"_s, {}};
    for (auto [station, labels] :
         {std::pair{sim::Station::Sender, sender}, std::pair{sim::Station::Receiver, receiver}}) {
        QTableWidget& grid = *c_->Grid(station);
        QCOMPARE(grid.rowCount(), 15);
        QCOMPARE(grid.columnCount(), 2);
        for (int row = 0; row < 15; ++row) {
            QCOMPARE(grid.item(row, 0)->text(), labels[row % 4]);
            QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(row, 1))));
        }
        // The grids cannot be reached with Tab.
        QCOMPARE(grid.focusPolicy() & Qt::TabFocus, 0);
        // The text column reaches the client area's right edge.
        QCOMPARE(grid.columnWidth(0) + grid.columnWidth(1), grid.viewport()->width());
        // A cell is 80 x 16, the grid line below and right of it not counted.
        QCOMPARE(grid.visualRect(grid.model()->index(0, 0)).size(), QSize(80, 16));
    }
}

// Where a cell's ink lies: the bounding box of the pixels darker than the background.
static QRect InkIn(const QImage& image, const QRect& cell)
{
    // The union of 1 x 1 rects grows to the smallest box holding every pixel with a grey level
    // below 128; with no such pixel the rect stays null, which the caller rejects.
    QRect ink;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

void GridsTest::cellTextPlacement_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rightAligned");
    QTest::newRow("PGrid probability") << u"PGrid"_s << 0 << 1 << true;
    QTest::newRow("PGrid p") << u"PGrid"_s << 1 << 9 << true;
    QTest::newRow("SenderGrid label") << u"SenderGrid"_s << 0 << 1 << false;
    QTest::newRow("RecieverGrid label") << u"RecieverGrid"_s << 0 << 14 << false;
}

void GridsTest::cellTextPlacement()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(bool, rightAligned);
    auto* table = c_->form.findChild<QTableWidget*>(grid);
    const QImage image = table->viewport()->grab().toImage();
    // Shrinking by one pixel at the right and bottom keeps the grid lines' pixels out of the
    // search; for a 77-wide cell at x 0, cell.right() becomes 75, so right-aligned ink must end
    // between 71 and 74.
    const QRect cell = table->visualRect(table->model()->index(row, column)).adjusted(0, 0, -1, -1);
    const QRect ink = InkIn(image, cell);
    QVERIFY(!ink.isEmpty());
    // The text begins at least 2 px below the cell's top.
    QVERIFY2(ink.top() >= cell.top() + 2, "text starts 2 px below the top");
    // A glyph's ink lies within its advance, a pixel or two from where the text is placed.
    if (rightAligned) {
        QVERIFY(ink.right() <= cell.right() + 1 - 2);
        QVERIFY(ink.right() >= cell.right() + 1 - 2 - 3);
    } else {
        // Left-aligned ink must start 2 to 4 px inside the cell.
        QVERIFY(ink.left() >= cell.left() + 2);
        QVERIFY(ink.left() <= cell.left() + 2 + 2);
    }
}

void GridsTest::clickedCellKeepsItsColours()
{
    QTableWidget& grid = *c_->PGrid;
    const QRect cell = grid.visualRect(grid.model()->index(4, 1));
    const QImage before = grid.viewport()->grab(cell).toImage();
    // Clicking the centre of row 4, column 1 makes that row current.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid.currentRow(), 4);
    // Without the focus frame, which marks the current cell only while the grid has the focus.
    c_->kEdit->setFocus();
    QTRY_VERIFY(!grid.hasFocus());
    QCOMPARE(grid.viewport()->grab(cell).toImage(), before);
    // Pixel (1, 1) still shows the palette's Base colour, so the clicked cell has no selection
    // fill.
    QCOMPARE(before.pixelColor(1, 1), grid.palette().color(QPalette::Base));
}

void GridsTest::focusFramesTheCurrentCell()
{
    QTableWidget& grid = *c_->PGrid;
    const auto image = [&grid](int row) {
        return grid.viewport()->grab(grid.visualRect(grid.model()->index(row, 1))).toImage();
    };
    const QImage current = image(4);
    const QImage other = image(5);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(4, 1)).center());
    QVERIFY(grid.hasFocus());
    QVERIFY(image(4) != current); // framed
    // Only the current cell is framed; row 5 looks the same as before.
    QCOMPARE(image(5), other);    // only the current cell
    c_->kEdit->setFocus();
    // Once the focus moves away, the frame disappears and the cell looks as it did before the
    // click.
    QTRY_COMPARE(image(4), current);
}

void GridsTest::traceCellsTellTheirWholeText_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    // The sent block has k + 6 characters: 11, 66 and 1006 for the three rows; the longest is
    // shown in the tooltip as its first 300 characters over five lines, plus a sixth line giving
    // the length.
    QTest::newRow("k = 5: one line") << 5 << 1 << false;
    QTest::newRow("k = 60: two lines") << 60 << 2 << false;
    QTest::newRow("k = 1000: the first 300 and the length") << 1000 << 6 << true;
}

void GridsTest::traceCellsTellTheirWholeText()
{
    QFETCH(int, k);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    const QString block = u"ФАА1"_s + QString(k, u'И') + u"КК"_s;
    // With a single block, the report opens after the first exchange while the block is still in
    // sender row 1.
    c_->ChooseP(9); // "99999": no demonstration draw corrupts a character
    c_->SetInputs(u"1"_s, QString::number(k));
    QString tip, read;
    ModalWatcher watcher([&](QWidget&) {
        // While the report is open the trace still shows the block.
        QTableWidget& grid = *c_->SenderGrid;
        const QPoint cell = grid.visualRect(grid.model()->index(1, 1)).center();
        // A synthetic tooltip event at the centre of the cell makes the grid show its tooltip
        // without moving the mouse.
        QHelpEvent help(QEvent::ToolTip, cell, grid.viewport()->mapToGlobal(cell));
        QApplication::sendEvent(grid.viewport(), &help);
        tip = QToolTip::text();
        // The accessible name of the same cell is read through the table's accessibility
        // interface.
        read = QAccessible::queryAccessibleInterface(&grid)->tableInterface()->cellAt(1, 1)->text(QAccessible::Name);
        // The tooltip is hidden so it does not stay on screen after the report closes.
        QToolTip::hideText();
    });
    QTest::mouseClick(c_->Start, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.Closed(), 1, 5000);

    QCOMPARE(read, block); // a screen reader reads the whole block
    const QStringList tipLines = tip.split(u'\n');
    QCOMPARE(tipLines.size(), lines);
    if (cut) {
        QCOMPARE(tipLines.mid(0, 5).join(QString()), block.first(300));
        // The last tooltip line must contain the full block length, 1006 in the k = 1000 row.
        QVERIFY2(tipLines.last().contains(QString::number(block.size())), qPrintable(tipLines.last()));
    } else {
        QCOMPARE(tipLines.join(QString()), block);
    }
    // The trace is cleared, and so are its tooltips.
    QVERIFY(c_->SenderGrid->item(1, 1)->toolTip().isEmpty());
}

QTEST_MAIN(GridsTest)
#include "tst_grids.moc"
