// SPDX-License-Identifier: GPL-3.0-or-later
// A run in the window and the same run by rosoj-batch from the same seed end with the same
// counts and the same trace, in either mode.

#include "FormDriver.h"

#include "ui/Unit1.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both sides of the comparison are kept as text, so the window's edit-box contents and the batch
// runner's printed numbers compare directly; sender and receiver hold one entry per trace row, 15
// rows each.
struct RunEnd {
    QString delivered, rerequests;
    QStringList sender, receiver;
};

// Runs the batch executable with k fixed at 5 and p at 99, and with the seed passed by --seed; a
// timeout after 60 s or a non-zero exit ends the whole test process through qFatal, not just the
// current data row.
RunEnd BatchRun(const QString& mode, int blocks, qint64 seed)
{
    QProcess batch;
    batch.start(QString::fromUtf8(ROSOJ_BATCH),
                {u"run"_s, u"--mode"_s, mode, u"--k"_s, u"5"_s, u"--blocks"_s, QString::number(blocks), u"--p"_s,
                 u"99"_s, u"--seed"_s, QString::number(seed), u"--trace"_s});
    if (!batch.waitForFinished(60000) || batch.exitCode() != 0)
        qFatal("rosoj-batch failed: %s", batch.readAllStandardError().constData());
    // Empty lines are skipped, so a trailing newline does not count toward the expected 16 lines.
    const QStringList lines = QString::fromUtf8(batch.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    RunEnd end;
    const QRegularExpression counts(u"^delivered=(-?\\d+) rerequests=(-?\\d+) steps=(\\d+)$"_s);
    // lines.value(0) gives an empty string when there is no output, so the match fails cleanly
    // instead of reading out of range.
    const QRegularExpressionMatch match = counts.match(lines.value(0));
    // The expected output is exactly one counts line followed by 15 trace rows.
    if (!match.hasMatch() || lines.size() != 16)
        qFatal("unexpected output of rosoj-batch: %s", qPrintable(lines.join(u'\n')));
    end.delivered = match.captured(1);
    end.rerequests = match.captured(2);
    for (int row = 0; row < 15; ++row) {
        const QStringList fields = lines[row + 1].split(u'\t');
        if (fields.size() != 3 || fields[0] != QString::number(row))
            qFatal("unexpected trace line of rosoj-batch: %s", qPrintable(lines[row + 1]));
        end.sender << fields[1];
        end.receiver << fields[2];
    }
    return end;
}

} // namespace

class BatchMatchTest : public QObject {
    Q_OBJECT

private slots:
    void windowMatchesTheBatchRunner_data();
    void windowMatchesTheBatchRunner();
};

void BatchMatchTest::windowMatchesTheBatchRunner_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<qint64>("seed");
    QTest::newRow("demo, 7 blocks, clock at 1") << u"demo"_s << 7 << qint64(1);
    QTest::newRow("demo, 40 blocks, clock at 1700000000") << u"demo"_s << 40 << qint64(1700000000);
    QTest::newRow("demo, 101 blocks, clock at 42") << u"demo"_s << 101 << qint64(42);
    QTest::newRow("experiment, 3000 blocks, clock at 1") << u"experiment"_s << 3000 << qint64(1);
    QTest::newRow("experiment, 200000 blocks, clock at 1700000000") << u"experiment"_s << 200000 << qint64(1700000000);
}

void BatchMatchTest::windowMatchesTheBatchRunner()
{
    QFETCH(QString, mode);
    QFETCH(int, blocks);
    QFETCH(qint64, seed);
    // The data rows name the seed as the clock value, so fixing the clock at the seed gives the
    // window the same value that the batch run receives through --seed.
    const FixedClock clock(seed);
    const OpenWindows windows;
    const MainControls& c = windows.controls;
    c.SetInputs(QString::number(blocks), u"5"_s);

    RunEnd window;
    // The values are read while the report is open, because once it closes the window clears its
    // trace.
    ModalWatcher watcher([&](QWidget& modal) {
        const StopControls dialog(modal);
        window.delivered = dialog.NrecEdit->text();
        window.rerequests = dialog.NrepEdit->text();
        window.sender = c.Trace(sim::Station::Sender);
        window.receiver = c.Trace(sim::Station::Receiver);
    });
    // Demonstration needs no click; only experiment mode has to be chosen by its radio button.
    if (mode == u"experiment"_s)
        QTest::mouseClick(c.ExpRB, Qt::LeftButton);
    QTest::mouseClick(c.Start, Qt::LeftButton);
    // This comes after Start, because Start resets the timer interval that FullSpeed lowers.
    c.FullSpeed();
    // The 30 s limit has to cover the 200000-block experiment row.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.Closed(), 1, 30000);

    const RunEnd batch = BatchRun(mode, blocks, seed);
    // This also rejects a run that matches the batch runner but stopped before delivering every
    // block.
    QCOMPARE(window.delivered, QString::number(blocks));
    QCOMPARE(window.delivered, batch.delivered);
    QCOMPARE(window.rerequests, batch.rerequests);
    QCOMPARE(window.sender, batch.sender);
    QCOMPARE(window.receiver, batch.receiver);
}

QTEST_MAIN(BatchMatchTest)
#include "tst_batchmatch.moc"
