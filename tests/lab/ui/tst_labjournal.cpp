// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of runs in the lab's window: a row for every run that ends or is stopped, with the
// figures the window showed of it; its CSV saved as the core writes it; the table on the
// clipboard in the window's language; and the journal kept across a restart of the window.
#include "LabDriver.h"

#include "lab/app/LabText.h"

#include "tests/gui/ModalWatcher.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using labtest::Run;

namespace {

int columnOf(std::string_view name)
{
    const auto& columns = lab::Journal::Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    qFatal("no column %s", name.data());
}

QString cell(const labtest::LabDriver& lab, int row, std::string_view column)
{
    return lab.journal()->model()->index(row, columnOf(column)).data().toString();
}

// A whole run of the window's, to its end.
void runToTheEnd(labtest::LabDriver& lab, const Run& run)
{
    lab.enter(run);
    QTest::mouseClick(lab.button("full"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(lab.state(), u"Передача окончена"_s, 60000);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const Run kGoBack{u"goback"_s, u"experiment"_s, u"10"_s, u"500"_s, u"99"_s, u"60"_s, u"5"_s};

} // namespace

class LabJournalTest : public QObject {
    Q_OBJECT

private slots:
    void aRowForEveryRunThatEnds();
    void keptAcrossARestart();
    void savedAsTheCoresCsv();
    void copiedAsTheLanguagesTable_data();
    void copiedAsTheLanguagesTable();
    void clearedForGood();
};

void LabJournalTest::aRowForEveryRunThatEnds()
{
    labtest::LabDriver lab;
    QCOMPARE(lab.journal()->model()->rowCount(), 0);
    QVERIFY(!lab.action("journal.copy")->isEnabled()); // nothing to copy yet
    runToTheEnd(lab, kGoBack);
    QCOMPARE(lab.journal()->model()->rowCount(), 1);
    QCOMPARE(cell(lab, 0, "method"), labui::methodText(sim::Method::GoBack));
    QCOMPARE(cell(lab, 0, "delivered"), lab.figure("delivered"));
    QCOMPARE(cell(lab, 0, "rerequests"), lab.figure("rerequests"));
    QCOMPARE(cell(lab, 0, "sent"), lab.figure("sent"));
    QCOMPARE(cell(lab, 0, "time"), lab.figure("time"));
    QCOMPARE(cell(lab, 0, "k"), u"10"_s);
    QCOMPARE(cell(lab, 0, "completed"), u"да"_s);
    // A paced run stopped half way is a row too, not finished.
    lab.enter({u"wait"_s, u"demo"_s, u"5"_s, u"100"_s, u"199"_s, u"0"_s, u"8"_s});
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&lab.window(), Qt::Key_F7);
    QCOMPARE(lab.journal()->model()->rowCount(), 1); // a paused run is no row yet
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    QCOMPARE(lab.journal()->model()->rowCount(), 2);
    QCOMPARE(cell(lab, 1, "method"), labui::methodText(sim::Method::Wait));
    QCOMPARE(cell(lab, 1, "mode"), u"Демонстрация"_s);
    QCOMPARE(cell(lab, 1, "sent"), u"7"_s);
    QCOMPARE(cell(lab, 1, "completed"), u"нет"_s);
    QVERIFY(lab.action("journal.copy")->isEnabled());
}

void LabJournalTest::keptAcrossARestart()
{
    const QTemporaryDir data;
    QStringList row;
    {
        labtest::LabDriver lab(labui::Language::Russian, data.path());
        runToTheEnd(lab, kGoBack);
        for (int column = 0; column < lab.journal()->model()->columnCount(); ++column)
            row << lab.journal()->model()->index(0, column).data().toString();
    }
    labtest::LabDriver again(labui::Language::Russian, data.path());
    QCOMPARE(again.journal()->model()->rowCount(), 1);
    QStringList shown;
    for (int column = 0; column < again.journal()->model()->columnCount(); ++column)
        shown << again.journal()->model()->index(0, column).data().toString();
    QCOMPARE(shown, row);
    // Its rows come before the ones of the new session.
    runToTheEnd(again, {u"selective"_s, u"experiment"_s, u"10"_s, u"300"_s, u"99"_s, u"60"_s, u"2"_s});
    QCOMPARE(again.journal()->model()->rowCount(), 2);
    QCOMPARE(cell(again, 0, "method"), labui::methodText(sim::Method::GoBack));
    QCOMPARE(cell(again, 1, "method"), labui::methodText(sim::Method::Selective));
    QCOMPARE(contents(labui::LabWindow::journalPath()),
             QByteArray::fromStdString(again.window().control().CurrentJournal().Csv()));
}

void LabJournalTest::savedAsTheCoresCsv()
{
    labtest::LabDriver lab;
    runToTheEnd(lab, kGoBack);
    runToTheEnd(lab, {u"wait"_s, u"demo"_s, u"3"_s, u"200"_s, u"499"_s, u"30"_s, u"4"_s});
    QTemporaryDir folder;
    const QString path = folder.filePath(u"journal.csv"_s);
    // As File > Save journal (CSV) writes it, through its dialog.
    const ModalWatcher watcher([&](QWidget& modal) {
        if (qobject_cast<QFileDialog*>(&modal)) {
            auto* name = modal.findChild<QLineEdit*>(u"fileNameEdit"_s);
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    lab.action("journal.export")->trigger();
    QCOMPARE(watcher.Closed(), 1);
    const std::string csv = lab.window().control().CurrentJournal().Csv();
    QCOMPARE(contents(path), QByteArray::fromStdString(csv));
    QCOMPARE(QString::fromStdString(csv).count(u'\n'), 3); // the header and the two runs
}

void LabJournalTest::copiedAsTheLanguagesTable_data()
{
    QTest::addColumn<labui::Language>("language");
    QTest::newRow("Russian") << labui::Language::Russian;
    QTest::newRow("English") << labui::Language::English;
}

void LabJournalTest::copiedAsTheLanguagesTable()
{
    QFETCH(labui::Language, language);
    labtest::LabDriver lab;
    runToTheEnd(lab, kGoBack);
    lab.window().setLanguage(language); // the table follows the language, as the window does
    QGuiApplication::clipboard()->clear();
    // Ctrl+C in the journal, as a user copies it for a spreadsheet.
    lab.journal()->setFocus();
    QTest::keyClick(lab.journal(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->hasFormat(u"text/plain"_s));
    const QString table = QString::fromStdU16String(lab.window().control().CurrentJournal().Table(language));
    QCOMPARE(copied->text(), table);
    // The throughput as the language writes it, in the row below the header.
    const QString throughput = table.section(u'\n', 1, 1).section(u'\t', columnOf("throughput"), columnOf("throughput"));
    const bool english = language == labui::Language::English;
    QVERIFY2(throughput.contains(english ? u'.' : u',') && !throughput.contains(english ? u',' : u'.'),
             qPrintable(throughput));
}

void LabJournalTest::clearedForGood()
{
    const QTemporaryDir data;
    {
        labtest::LabDriver lab(labui::Language::Russian, data.path());
        runToTheEnd(lab, kGoBack);
        lab.action("journal.clear")->trigger();
        QCOMPARE(lab.journal()->model()->rowCount(), 0);
        QVERIFY(!lab.action("journal.clear")->isEnabled());
    }
    labtest::LabDriver again(labui::Language::Russian, data.path());
    QCOMPARE(again.journal()->model()->rowCount(), 0);
}

QTEST_MAIN(LabJournalTest)
#include "tst_labjournal.moc"
