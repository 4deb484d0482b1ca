// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's panels and controls say of the run and of the inputs: the inputs of a going
// run are read-only; the run's figures are marked as the last run's once an input no longer
// sets that run up; a finished run stays until the inputs change; a full run that could never
// end is refused with the lab's message; every message and Qt's own dialogs speak the window's
// language, and the transmissions' file is named as the page names it.
#include "LabDriver.h"

#include "lab/app/LabText.h"

#include "tests/gui/ModalWatcher.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using labtest::messageOf;
using labtest::Run;

namespace {

const Run kShort{u"goback"_s, u"experiment"_s, u"5"_s, u"300"_s, u"99"_s, u"60"_s, u"3"_s};

// Types `text` over what the field holds, as a user does.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class LabPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void inputsAreReadOnlyWhileARunGoes_data();
    void inputsAreReadOnlyWhileARunGoes();
    void runFiguresAreMarkedWhenAnInputChanges();
    void aFinishedRunStaysUntilTheInputsChange();
    void hopelessFullRunIsRefused_data();
    void hopelessFullRunIsRefused();
    void inputErrorsInTheWindowsLanguage_data();
    void inputErrorsInTheWindowsLanguage();
    void fileDialogsInTheWindowsLanguage_data();
    void fileDialogsInTheWindowsLanguage();
};

void LabPanelsTest::inputsAreReadOnlyWhileARunGoes_data()
{
    QTest::addColumn<QByteArrayList>("presses");
    QTest::addColumn<bool>("editable");
    QTest::newRow("before a run") << QByteArrayList{} << true;
    QTest::newRow("paused by Step") << QByteArrayList{"step"} << false;
    QTest::newRow("running") << QByteArrayList{"start"} << false;
    QTest::newRow("full run") << QByteArrayList{"full"} << false;
    QTest::newRow("stopped") << QByteArrayList{"start", "stop"} << true;
}

void LabPanelsTest::inputsAreReadOnlyWhileARunGoes()
{
    QFETCH(QByteArrayList, presses);
    QFETCH(bool, editable);
    labtest::LabDriver lab;
    lab.enter({u"wait"_s, u"experiment"_s, u"5"_s, u"1000000000"_s, u"99"_s, u"0"_s, u"9"_s});
    for (const QByteArray& press : presses)
        QTest::mouseClick(lab.button(press.constData()), Qt::LeftButton);
    retype(lab.edit("k"), u"12"_s);
    QCOMPARE(lab.edit("k")->text(), editable ? u"12"_s : u"5"_s);
    for (const char* choice : {"method", "p", "mode"})
        QCOMPARE(lab.combo(choice)->isEnabled(), editable);
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton); // a going run ends with its test
}

void LabPanelsTest::runFiguresAreMarkedWhenAnInputChanges()
{
    labtest::LabDriver lab;
    lab.enter(kShort);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&lab.window(), Qt::Key_F7);
    QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
    auto* stale = lab.window().findChild<QLabel*>(u"stale"_s);
    QVERIFY(!stale->isVisible());
    const QString sent = lab.figure("sent");

    retype(lab.edit("k"), u"12"_s);
    QVERIFY(stale->isVisible());
    QCOMPARE(stale->text(), u"Показатели последнего прогона: данные с тех пор изменены"_s);
    // The run's panel keeps the run's own parameters and figures; the preview follows the inputs.
    QCOMPARE(lab.figure("runK"), u"5"_s);
    QCOMPARE(lab.figure("sent"), sent);
    QCOMPARE(lab.figure("previewLength"), u"18"_s);

    retype(lab.edit("k"), u"5"_s); // the inputs set the shown run up again
    QVERIFY(!stale->isVisible());
    QCOMPARE(lab.figure("previewLength"), u"11"_s);
}

void LabPanelsTest::aFinishedRunStaysUntilTheInputsChange()
{
    labtest::LabDriver lab;
    lab.enter({u"wait"_s, u"experiment"_s, u"5"_s, u"3"_s, u"99999"_s, u"0"_s, u"4"_s});
    for (int i = 0; i < 100 && lab.state() != u"Передача окончена"_s; ++i)
        QTest::keyClick(&lab.window(), Qt::Key_F7);
    QCOMPARE(lab.state(), u"Передача окончена"_s);
    QCOMPARE(lab.figure("delivered"), u"3"_s);
    const QString sent = lab.figure("sent");
    QVERIFY(!lab.button("step")->isEnabled());
    QTest::keyClick(&lab.window(), Qt::Key_F7); // Step's key too does nothing to a finished run
    QCOMPARE(lab.figure("sent"), sent);
    QCOMPARE(lab.state(), u"Передача окончена"_s);

    retype(lab.edit("k"), u"6"_s);
    QVERIFY(lab.button("step")->isEnabled());
    QTest::keyClick(&lab.window(), Qt::Key_F7); // a new run, of the new inputs
    QCOMPARE(lab.state(), u"На паузе"_s);
    QCOMPARE(lab.figure("sent"), u"1"_s);
    QCOMPARE(lab.figure("runK"), u"6"_s);
}

void LabPanelsTest::hopelessFullRunIsRefused_data()
{
    QTest::addColumn<labui::Language>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");
    // k = 100000 at p = 999: the runner's q = 0.009 on each of L = 100006 characters, so a block
    // arrives intact with P = 0.991^100006, some 10^-393.
    QTest::newRow("Russian") << labui::Language::Russian
                             << u"Блок доходит целым с вероятностью около 10^-393: прогон не кончится. Уменьшите k "
                                "или возьмите меньшую вероятность ошибки."_s
                             << u"Готово к пуску"_s;
    QTest::newRow("English") << labui::Language::English
                             << u"A block arrives intact with a chance of about 10^-393: the run would never end. "
                                "Take a smaller k or a lower error probability."_s
                             << u"Ready to start"_s;
}

void LabPanelsTest::hopelessFullRunIsRefused()
{
    QFETCH(labui::Language, language);
    QFETCH(QString, message);
    QFETCH(QString, state);
    labtest::LabDriver lab(language);
    lab.enter({u"wait"_s, u"experiment"_s, u"100000"_s, u"100"_s, u"999"_s, u"0"_s, u"1"_s});
    QCOMPARE(messageOf([&] { QTest::mouseClick(lab.button("full"), Qt::LeftButton); }), message);
    QCOMPARE(lab.state(), state);
    QVERIFY(lab.window().control().Shown() == nullptr);
    QCOMPARE(lab.figure("sent"), u"0"_s);
}

void LabPanelsTest::inputErrorsInTheWindowsLanguage_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("k not a number") << "k"_ba << u"abc"_s << u"Data length k: 'abc' is not a whole number."_s;
    QTest::newRow("N not a number") << "blocks"_ba << u"%2"_s << u"Number of blocks N: '%2' is not a whole number."_s;
    QTest::newRow("seed not whole") << "seed"_ba << u"1.5"_s << u"'1.5': the seed must be a whole number."_s;
}

void LabPanelsTest::inputErrorsInTheWindowsLanguage()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    labtest::LabDriver lab(labui::Language::English);
    lab.edit(field.constData())->setText(text);
    const QString shown = messageOf([&] { QTest::mouseClick(lab.button("start"), Qt::LeftButton); });
    QCOMPARE(shown, message);
    QVERIFY(!shown.contains(QRegularExpression(u"[А-Яа-яЁё]"_s)));
}

void LabPanelsTest::fileDialogsInTheWindowsLanguage_data()
{
    QTest::addColumn<labui::Language>("language");
    QTest::addColumn<QString>("save");
    QTest::newRow("Russian") << labui::Language::Russian << u"Сохранить"_s;
    QTest::newRow("English") << labui::Language::English << u"Save"_s;
}

void LabPanelsTest::fileDialogsInTheWindowsLanguage()
{
    QFETCH(labui::Language, language);
    QFETCH(QString, save);
    labtest::LabDriver lab(language);
    lab.enter(kShort);
    QTest::keyClick(&lab.window(), Qt::Key_F7);
    QString button;
    QString name;
    {
        const ModalWatcher watcher([&](QWidget& modal) {
            if (!qobject_cast<QFileDialog*>(&modal))
                return;
            button = modal.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text().remove(u'&');
            name = modal.findChild<QLineEdit*>(u"fileNameEdit"_s)->text();
            QTest::keyClick(&modal, Qt::Key_Escape);
        });
        lab.action("export.log")->trigger();
        QCOMPARE(watcher.Closed(), 1);
    }
    QCOMPARE(button, save);
    QCOMPARE(name, u"rosoj-lab-goback-3.csv"_s);
}

QTEST_MAIN(LabPanelsTest)
#include "tst_labpanels.moc"
