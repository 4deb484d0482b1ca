// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts follow the language chosen in its Language menu, the Theory view shows the
// theory in that language, and the chart follows the rule, p and R as they are edited.
#include "LabDriver.h"

#include "lab/app/LabText.h"
#include "lab/app/Language.h"
#include "lab/core/Texts.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace {

QAction* action(QWidget& window, const QString& text)
{
    for (QAction* candidate : window.findChildren<QAction*>())
        if (candidate->text() == text)
            return candidate;
    qFatal("no action %s", qPrintable(text));
}

// The heading of a theory file of the tree, which the view shows as its first line.
QString headingOf(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readLine()).trimmed().remove(0, 2);
}

} // namespace

class LabLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void captionsFollowTheLanguage_data();
    void captionsFollowTheLanguage();
    void everyTextHasItsEnglish();
    void theoryInEachLanguage();
    void chartFollowsTheInputs_data();
    void chartFollowsTheInputs();
};

void LabLanguageTest::captionsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("russian");
    QTest::addColumn<QString>("english");
    QTest::newRow("window") << u"РОС-ОЖ: лаборатория"_s << u"ROS-OZh: the lab"_s;
    QTest::newRow("Start") << u"Пуск"_s << u"Start"_s;
    QTest::newRow("Full run") << u"Полный прогон"_s << u"Full run"_s;
    QTest::newRow("state") << u"Готово к пуску"_s << u"Ready to start"_s;
    QTest::newRow("table's first column") << u"Интервал"_s << u"Slot"_s;
    QTest::newRow("figure's accessible name") << u"Доставлено блоков"_s << u"Blocks delivered"_s;
    QTest::newRow("method") << u"РОС-НПбл: непрерывная передача с блокировкой"_s
                            << u"ROS-NPbl: continuous transmission, go-back"_s;
    QTest::newRow("File menu") << u"Файл"_s << u"File"_s;
    // One Russian word, two English ones: an ideal return line, and the journal's "did not end".
    QTest::newRow("pa's ideal line") << u"нет"_s << u"none"_s;
    QTest::newRow("journal's no") << u"нет"_s << u"no"_s;
}

void LabLanguageTest::captionsFollowTheLanguage()
{
    QFETCH(QString, russian);
    QFETCH(QString, english);
    labtest::LabDriver lab;
    const auto shown = [&] {
        QWidget& window = lab.window();
        const QString caption = QString::fromLatin1(QTest::currentDataTag());
        if (caption == u"window"_s)
            return window.windowTitle();
        if (caption == u"Start"_s)
            return lab.button("start")->text();
        if (caption == u"Full run"_s)
            return lab.button("full")->text();
        if (caption == u"state"_s)
            return lab.state();
        if (caption == u"table's first column"_s)
            return lab.table()->model()->headerData(0, Qt::Horizontal).toString();
        if (caption == u"figure's accessible name"_s)
            return lab.edit("delivered")->accessibleName();
        if (caption == u"method"_s)
            return lab.combo("method")->itemText(1);
        if (caption == u"pa's ideal line"_s)
            return lab.combo("answerP")->itemText(0);
        if (caption == u"journal's no"_s)
            return labui::keyText("no");
        return window.findChild<QMenuBar*>()->actions().first()->text();
    };
    QCOMPARE(shown(), russian);
    action(lab.window(), u"English"_s)->trigger();
    QCOMPARE(shown(), english);
    action(lab.window(), u"Русский"_s)->trigger();
    QCOMPARE(shown(), russian);
}

// The catalogue is kept by hand beside the texts: a text added without its English would show
// in Russian in the English window. A symbol (k, N, R) is the same in both, but is still there.
void LabLanguageTest::everyTextHasItsEnglish()
{
    QTranslator catalogue;
    QVERIFY(catalogue.load(u":/i18n/rosoj-lab_en.qm"_s));
    labui::Translation translation;
    translation.use(labui::Language::English);
    QStringList untranslated;
    for (const lab::TextEntry& entry : lab::kTexts) {
        if (entry.key.starts_with("language.") && entry.key != "language")
            continue; // each language's name is written in that language, in both
        const QString english = labui::text(entry.source);
        if (catalogue.translate(lab::kTextContext, entry.source.text, entry.source.comment).isEmpty() ||
            english.contains(QRegularExpression(u"[А-Яа-яЁё]"_s)))
            untranslated << QString::fromLatin1(entry.key.data(), static_cast<qsizetype>(entry.key.size()));
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(u"no English for: "_s + untranslated.join(u", "_s)));
    translation.use(labui::Language::Russian);
    QCOMPARE(labui::text(lab::Text("start")), u"Пуск"_s);
}

void LabLanguageTest::theoryInEachLanguage()
{
    labtest::LabDriver lab;
    action(lab.window(), u"Теория"_s)->trigger();
    auto* theory = lab.window().findChild<QTextBrowser*>(u"theory"_s);
    QVERIFY(theory->isVisible());
    QCOMPARE(theory->toPlainText().section(u'\n', 0, 0), headingOf(ROSOJ_THEORY_RU));
    action(lab.window(), u"English"_s)->trigger();
    QCOMPARE(theory->toPlainText().section(u'\n', 0, 0), headingOf(ROSOJ_THEORY_EN));
}

void LabLanguageTest::chartFollowsTheInputs_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("p");
    QTest::addColumn<bool>("demonstration");
    QTest::newRow("R 60") << u"60"_s << 99 << false;
    QTest::newRow("R 1000, p 999") << u"1000"_s << 999 << false;
    QTest::newRow("R 5, demonstration") << u"5"_s << 99 << true;
}

void LabLanguageTest::chartFollowsTheInputs()
{
    QFETCH(QString, delay);
    QFETCH(int, p);
    QFETCH(bool, demonstration);
    labtest::LabDriver lab;
    QWidget* chart = lab.window().findChild<QWidget*>(u"chart"_s);
    const QImage before = chart->grab().toImage();
    const lab::Chart& shown = lab.window().control().CurrentChart();
    QCOMPARE(shown.Setting().delay, 0);
    const auto bestBefore = shown.Series()[1].best;

    QLineEdit* r = lab.edit("delay");
    r->selectAll();
    QTest::keyClicks(r, delay); // as typed: no Start needed
    lab.combo("p")->setCurrentText(QString::number(p));
    lab.combo("mode")->setCurrentIndex(demonstration ? 0 : 1);
    QCOMPARE(shown.Setting().delay, delay.toLongLong());
    QCOMPARE(shown.Setting().p, p);
    QCOMPARE(shown.Setting().mode, demonstration ? sim::Mode::Demonstration : sim::Mode::Experiment);
    QVERIFY(shown.Series()[1].best != bestBefore); // go-back's best k moves with R
    QTRY_VERIFY(chart->grab().toImage() != before);
}

QTEST_MAIN(LabLanguageTest)
#include "tst_lablanguage.moc"
