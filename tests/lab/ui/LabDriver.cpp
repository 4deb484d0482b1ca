// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabDriver.h"

#include "lab/app/LabText.h"
#include "lab/app/TransmissionModel.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace labtest {
namespace {

template <typename T>
T* find(const QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("the lab's window has no %s", name);
    return child;
}

int methodIndex(const QString& name)
{
    const QStringList names = {u"wait"_s, u"goback"_s, u"selective"_s};
    return static_cast<int>(names.indexOf(name));
}

} // namespace

BatchOutput runBatch(const Run& run)
{
    QProcess batch;
    batch.start(QString::fromUtf8(ROSOJ_BATCH),
                {u"run"_s, u"--mode"_s, run.mode, u"--k"_s, run.k, u"--blocks"_s, run.blocks, u"--p"_s, run.p,
                 u"--seed"_s, run.seed, u"--method"_s, run.method, u"--delay"_s, run.delay, u"--log"_s, u"-"_s});
    if (!batch.waitForFinished(120000) || batch.exitCode() != 0)
        qFatal("rosoj-batch failed: %s", batch.readAllStandardError().constData());
    const QByteArray output = batch.readAllStandardOutput();
    const qsizetype end = output.indexOf('\n');
    BatchOutput result;
    result.counts = QString::fromUtf8(output.left(end));
    result.logText = output.mid(end + 1);
    result.log = QString::fromUtf8(result.logText).split(u'\n', Qt::SkipEmptyParts);
    return result;
}

LabDriver::LabDriver(labui::Language language, const QString& dataFolder)
{
    qputenv("XDG_DATA_HOME", (dataFolder.isEmpty() ? ownData_.path() : dataFolder).toLocal8Bit());
    window_ = std::make_unique<labui::LabWindow>(translation_);
    window_->setLanguage(language);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        qFatal("the lab's window did not come up");
}

LabDriver::~LabDriver() = default;

QLineEdit* LabDriver::edit(const char* name) const
{
    return find<QLineEdit>(*window_, name);
}

QComboBox* LabDriver::combo(const char* name) const
{
    return find<QComboBox>(*window_, name);
}

QPushButton* LabDriver::button(const char* name) const
{
    return find<QPushButton>(*window_, name);
}

QTableView* LabDriver::table() const
{
    return find<QTableView>(*window_, "transmissions");
}

QTableView* LabDriver::journal() const
{
    return find<QTableView>(*window_, "journal");
}

QAction* LabDriver::action(const char* key) const
{
    const QString text = labui::keyText(key);
    for (QAction* candidate : window_->findChildren<QAction*>())
        if (candidate->text() == text)
            return candidate;
    qFatal("the lab's window has no action %s", key);
}

QString LabDriver::state() const
{
    return find<QLabel>(*window_, "state")->text();
}

void LabDriver::enter(const Run& run)
{
    combo("method")->setCurrentIndex(methodIndex(run.method));
    combo("mode")->setCurrentIndex(run.mode == u"demo"_s ? 0 : 1);
    combo("p")->setCurrentText(run.p);
    edit("k")->setText(run.k);
    edit("blocks")->setText(run.blocks);
    edit("delay")->setText(run.delay);
    edit("seed")->setText(run.seed);
}

QString LabDriver::countsLine() const
{
    return u"delivered=%1 rerequests=%2 sent=%3 discarded=%4 time=%5"_s.arg(
        figure("delivered"), figure("rerequests"), figure("sent"), figure("discarded"), figure("time"));
}

QStringList LabDriver::tableRows() const
{
    const QAbstractItemModel* model = table()->model();
    const QString yes = LAB_TEXT("yes");
    const QHash<QString, QString> fates = {{LAB_TEXT("fate.delivered"), u"delivered"_s},
                                           {LAB_TEXT("fate.rerequested"), u"rerequested"_s},
                                           {LAB_TEXT("fate.discarded"), u"discarded"_s}};
    QStringList rows;
    using Column = labui::TransmissionModel::Column;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column) { return model->index(row, column).data().toString(); };
        rows << u"%1,%2,%3,%4"_s.arg(cell(Column::Slot), cell(Column::Block),
                                     cell(Column::Intact) == yes ? u"1"_s : u"0"_s,
                                     fates.value(cell(Column::Fate), u"?"_s));
    }
    return rows;
}

} // namespace labtest
