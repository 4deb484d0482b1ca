// SPDX-License-Identifier: GPL-3.0-or-later
// The window at its size: it opens at 1280 × 720 or the screen's size where that is smaller;
// at 1280 × 720 every figure of the run's panel and of the preview, and the run's state, are in
// view and no label is cut, in either language and with the panels' notes shown; and the Tab
// key goes through the window as it is laid out, each of its stops named for a screen reader,
// also between steps, when the faults for the next one and the three methods' lanes are stops.
#include "LabDriver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// `widget`'s rectangle in the window, or an empty one where its scroll area does not show all of it.
bool inView(const QWidget& widget, const QWidget& window)
{
    QRect shown(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    for (const QWidget* parent = widget.parentWidget(); parent && parent != &window; parent = parent->parentWidget())
        if (const auto* scroll = qobject_cast<const QScrollArea*>(parent)) {
            const QRect viewport(scroll->viewport()->mapTo(&window, QPoint(0, 0)), scroll->viewport()->size());
            if (!viewport.contains(shown))
                return false;
        }
    return window.rect().contains(shown);
}

QStringList ids(const std::vector<lab::FigureLine>& lines)
{
    QStringList names;
    for (const lab::FigureLine& line : lines)
        names << QString::fromLatin1(line.id);
    return names;
}

} // namespace

class LabWindowTest : public QObject {
    Q_OBJECT

private slots:
    void opensAtTheDefaultSize();
    void everyFigureInViewAt1280x720_data();
    void everyFigureInViewAt1280x720();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void tabReachesTheStepsControls_data();
    void tabReachesTheStepsControls();
};

void LabWindowTest::opensAtTheDefaultSize()
{
    labtest::LabDriver lab;
    // The tests' screen is 1024 pixels wide.
    QCOMPARE(lab.window().size(), QSize(1280, 720).boundedTo(lab.window().screen()->availableSize()));
}

void LabWindowTest::everyFigureInViewAt1280x720_data()
{
    QTest::addColumn<labui::Language>("language");
    QTest::addColumn<bool>("notes"); // a run's notes shown: z is skewed, the inputs changed since
    QTest::newRow("Russian, before a run") << labui::Language::Russian << false;
    QTest::newRow("Russian, a run and its notes") << labui::Language::Russian << true;
    QTest::newRow("English, a run and its notes") << labui::Language::English << true;
}

void LabWindowTest::everyFigureInViewAt1280x720()
{
    QFETCH(labui::Language, language);
    QFETCH(bool, notes);
    labtest::LabDriver lab(language);
    QWidget& window = lab.window();
    window.resize(1280, 720);
    if (notes) {
        lab.enter({u"goback"_s, u"experiment"_s, u"10"_s, u"100"_s, u"99"_s, u"60"_s, u"3"_s});
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&window, Qt::Key_F7);
        QTest::mouseClick(lab.button("stop"), Qt::LeftButton);
        lab.edit("k")->setText(u"11"_s);
        QVERIFY(window.findChild<QLabel*>(u"stale"_s)->isVisible());
        const auto* note = window.findChild<QLabel*>(u"zNote"_s);
        QVERIFY(note->isVisible());
        QVERIFY(!note->text().isEmpty());
        QCOMPARE(lab.edit("z")->accessibleDescription(), note->text()); // said to a screen reader too
    }
    QTRY_COMPARE(window.size(), QSize(1280, 720)); // nothing in it asks for more
    QCoreApplication::processEvents();

    QStringList hidden;
    for (const char* panel : {"figures", "preview"})
        for (const QLineEdit* field : window.findChild<QGroupBox*>(QString::fromLatin1(panel))->findChildren<QLineEdit*>())
            if (!inView(*field, window))
                hidden << field->objectName();
    for (const char* name : {"state", "stale"})
        if (!inView(*window.findChild<QLabel*>(QString::fromLatin1(name)), window))
            hidden << QString::fromLatin1(name);
    QVERIFY2(hidden.isEmpty(), qPrintable(u"out of view: "_s + hidden.join(u", "_s)));

    QStringList cut;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->sizeHint().width() <= label->width();
        if (!fits)
            cut << label->text();
    }
    QVERIFY2(cut.isEmpty(), qPrintable(u"cut: "_s + cut.join(u" | "_s)));
}

void LabWindowTest::tabFollowsTheLayout_data()
{
    QTest::addColumn<int>("method");
    QTest::newRow("wait") << static_cast<int>(sim::Method::Wait);
    QTest::newRow("go-back, a line more in the preview") << static_cast<int>(sim::Method::GoBack);
}

void LabWindowTest::tabFollowsTheLayout()
{
    QFETCH(int, method);
    labtest::LabDriver lab;
    QWidget& window = lab.window();
    lab.combo("method")->setCurrentIndex(method);
    QCoreApplication::processEvents(); // a new line of the preview shows once the window has its events
    QStringList expected = {u"method"_s, u"sideBySide"_s, u"k"_s,      u"blocks"_s,  u"p"_s,
                            u"delay"_s,  u"mode"_s,       u"seed"_s,   u"window"_s,  u"modulo"_s,
                            u"answerP"_s, u"timer"_s,     u"start"_s,  u"step"_s,    u"full"_s,
                            u"pace"_s}; // Pause and Stop are off, and so are the faults before a run
    expected << ids(lab.window().control().PreviewPanel()) << ids(lab.window().control().RunPanel());
    expected << u"diagram"_s << u"transmissions"_s << u"journal"_s;

    lab.combo("method")->setFocus();
    QStringList order{window.focusWidget()->objectName()};
    QStringList unnamed;
    for (int press = 0; press < 2 * expected.size(); ++press) {
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QWidget* focus = window.focusWidget();
        if (focus == lab.combo("method"))
            break; // round again
        order << focus->objectName();
        if (QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).isEmpty())
            unnamed << focus->objectName();
    }
    QCOMPARE(order, expected);
    QVERIFY2(unnamed.isEmpty(), qPrintable(u"no accessible name: "_s + unnamed.join(u", "_s)));
}

void LabWindowTest::tabReachesTheStepsControls_data()
{
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("go-back with a timer: the faults for the next step") << false;
    QTest::newRow("the three methods side by side: their figures and diagrams") << true;
}

// Between steps the keyboard goes from the run's controls to the faults a lecturer chooses for the
// next step, and through the figures to the diagrams, each stop named.
void LabWindowTest::tabReachesTheStepsControls()
{
    QFETCH(bool, sideBySide);
    labtest::LabDriver lab;
    QWidget& window = lab.window();
    lab.combo("method")->setCurrentIndex(static_cast<int>(sim::Method::GoBack));
    lab.edit("delay")->setText(u"60"_s);
    lab.edit("timer")->setText(u"100"_s);
    if (sideBySide) {
        auto* lanes = window.findChild<QAbstractButton*>(u"sideBySide"_s);
        lanes->setFocus();
        QTest::keyClick(lanes, Qt::Key_Space);
    }
    QTest::keyClick(&window, Qt::Key_F7);
    QCoreApplication::processEvents();
    QStringList expected = {u"start"_s, u"pause"_s, u"step"_s, u"stop"_s};
    if (!sideBySide)
        expected << u"full"_s << u"pace"_s << u"corruptNext"_s << u"loseNext"_s; // faults for one method
    else
        expected << u"pace"_s; // the three side by side are stepped, and without chosen faults
    expected << ids(lab.window().control().PreviewPanel());
    if (sideBySide) {
        for (const lab::FigureLine& line : lab.window().control().LanePanel(0))
            for (const char* method : {"wait", "goback", "selective"})
                expected << QString::fromLatin1(line.id) + u"_"_s + QString::fromLatin1(method);
        expected << u"diagram_wait"_s << u"diagram_goback"_s << u"diagram_selective"_s << u"journal"_s;
    } else {
        // The table has rows now, through whose cells its own Tab goes.
        expected << ids(lab.window().control().RunPanel()) << u"diagram"_s << u"transmissions"_s;
    }

    lab.button("start")->setFocus();
    QStringList order{window.focusWidget()->objectName()};
    QStringList unnamed;
    while (order.size() < expected.size()) {
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        QWidget* focus = window.focusWidget();
        order << focus->objectName();
        if (QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name).isEmpty())
            unnamed << focus->objectName();
    }
    QCOMPARE(order, expected);
    QVERIFY2(unnamed.isEmpty(), qPrintable(u"no accessible name: "_s + unnamed.join(u", "_s)));
}

QTEST_MAIN(LabWindowTest)
#include "tst_labwindow.moc"
