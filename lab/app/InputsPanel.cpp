// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/InputsPanel.h"

#include "lab/app/LabText.h"

#include "gui/ErrorBox.h"
#include "gui/QtText.h"

#include "sim/channel/Correspondence.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// Returns a line edit that already holds the given text and carries an object name, so it can be
// found by that name.
QLineEdit* lineEdit(const std::u16string& text, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(gui::toQString(text), parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox* comboBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

QLabel* aboutLabel(const QString& name, QWidget* parent)
{
    auto* about = new QLabel(parent);
    about->setObjectName(name);
    about->setWordWrap(true);
    return about;
}

// Adds each row's p from sim::kCorrespondence in table order, so the box's item i is
// correspondence row i. showAbout relies on this for p_. In the pa box the rows sit one place
// lower, behind its empty first item.
void addValuesOfP(QComboBox& box)
{
    for (const sim::Correspondence& row : sim::kCorrespondence)
        box.addItem(gui::toQString(row.p));
}

// The pa box's first item stands for answers that are never corrupted.
constexpr int kNoAnswerErrors = 0;

} // namespace

InputsPanel::InputsPanel(QWidget* parent) : QGroupBox(parent), form_(new QFormLayout(this))
{
    // A default-built lab::Inputs gives each field its starting text and each box its starting
    // choice.
    const lab::Inputs defaults;
    method_ = comboBox(u"method"_s, this);
    // The methods' names are long: the box shows what fits, its list the whole names.
    method_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    method_->setMinimumContentsLength(8);
    // Each method item carries its enum value as data. retranslate names the items by that value
    // used as an index, so kMethods must list the methods in their enum order.
    for (const sim::Method method : sim::kMethods)
        method_->addItem(QString(), static_cast<int>(method));
    about_ = aboutLabel(u"methodAbout"_s, this);
    sideBySide_ = new QCheckBox(this);
    sideBySide_->setObjectName(u"sideBySide"_s);
    sideBySideAbout_ = aboutLabel(u"sideBySideAbout"_s, this);
    k_ = lineEdit(defaults.k, u"k"_s, this);
    blocks_ = lineEdit(defaults.blocks, u"blocks"_s, this);
    p_ = comboBox(u"p"_s, this);
    addValuesOfP(*p_);
    // This selects the item whose text equals the default p. If no item matches, the first item
    // added stays current.
    p_->setCurrentText(gui::toQString(defaults.p));
    bits_ = new QLabel(this);
    bits_->setObjectName(u"pBits"_s);
    bits_->setWordWrap(true);
    delay_ = lineEdit(defaults.delay, u"delay"_s, this);
    mode_ = comboBox(u"mode"_s, this);
    mode_->addItem(QString(), static_cast<int>(sim::Mode::Demonstration));
    mode_->addItem(QString(), static_cast<int>(sim::Mode::Experiment));
    // findData turns the default mode's value into its item index: Demonstration is 0 and
    // Experiment is 1.
    mode_->setCurrentIndex(mode_->findData(static_cast<int>(defaults.mode)));
    seed_ = lineEdit(defaults.seed, u"seed"_s, this);
    window_ = lineEdit(defaults.window, u"window"_s, this);
    modulo_ = lineEdit(defaults.modulo, u"modulo"_s, this);
    answerP_ = comboBox(u"answerP"_s, this);
    // An empty first item at index kNoAnswerErrors, which retranslate names "none". p's values
    // follow it, so pa item i+1 is correspondence row i.
    answerP_->addItem(QString());
    addValuesOfP(*answerP_);
    timer_ = lineEdit(defaults.timer, u"timer"_s, this);
    // Each mechanic's field is kept with its explanation label and its two catalogue texts.
    // retranslate walks this list to caption the field, fill the label and copy it into the
    // field's accessible description.
    mechanics_ = {{window_, aboutLabel(u"windowAbout"_s, this), lab::Text("window"), lab::Text("window.about")},
                  {modulo_, aboutLabel(u"moduloAbout"_s, this), lab::Text("modulo"), lab::Text("modulo.about")},
                  {answerP_, aboutLabel(u"answerPAbout"_s, this), lab::Text("answerP"), lab::Text("answerP.about")},
                  {timer_, aboutLabel(u"timerAbout"_s, this), lab::Text("timer"), lab::Text("timer.about")}};

    // Every field row gets an empty QLabel that retranslate fills. It finds the label through
    // labelForField, so each captioned field must be added with one.
    form_->addRow(new QLabel(this), method_);
    // A row with no field: the label spans the form's width under the method box.
    form_->addRow(about_);
    form_->addRow(sideBySide_);
    form_->addRow(sideBySideAbout_);
    for (QWidget* field : {static_cast<QWidget*>(k_), static_cast<QWidget*>(blocks_), static_cast<QWidget*>(p_)})
        form_->addRow(new QLabel(this), field);
    form_->addRow(bits_); // the probability belongs to p's row above, and says it at its right
    bits_->setAlignment(Qt::AlignRight);
    for (QWidget* field : {static_cast<QWidget*>(delay_), static_cast<QWidget*>(mode_), static_cast<QWidget*>(seed_)})
        form_->addRow(new QLabel(this), field);
    // Each mechanic gets its captioned row, then its explanation on a full-width row of its own.
    for (const Explained& setting : mechanics_) {
        form_->addRow(new QLabel(this), setting.field);
        form_->addRow(setting.about);
    }
    // A change in any box first rewrites the method's explanation and p's probability, then tells
    // listeners. The texts are already current when those listeners run.
    for (QComboBox* box : {method_, p_, mode_, answerP_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            gui::guard([this] {
                showAbout();
                emit changed();
            });
        });
    // Typed or set: a seed the run shows in its field changes the inputs as much as one typed.
    for (QLineEdit* edit : {k_, blocks_, delay_, seed_, window_, modulo_, timer_})
        connect(edit, &QLineEdit::textChanged, this, [this] { gui::guard([this] { emit changed(); }); });
    // The toggle is only passed on. The check mark is later set from the control's answer through
    // showSideBySide.
    connect(sideBySide_, &QCheckBox::toggled, this,
            [this](bool on) { gui::guard([this, on] { emit sideBySideToggled(on); }); });
    form_->setVerticalSpacing(3);
    form_->setContentsMargins(6, 4, 6, 4);
    retranslate();
}

lab::Inputs InputsPanel::read() const
{
    lab::Inputs inputs;
    // The chosen item's data is the enum value stored when the box was filled.
    inputs.method = static_cast<sim::Method>(method_->currentData().toInt());
    inputs.mode = static_cast<sim::Mode>(mode_->currentData().toInt());
    inputs.k = gui::toU16(k_->text());
    inputs.blocks = gui::toU16(blocks_->text());
    inputs.p = gui::toU16(p_->currentText());
    inputs.delay = gui::toU16(delay_->text());
    inputs.seed = gui::toU16(seed_->text());
    inputs.window = gui::toU16(window_->text());
    inputs.modulo = gui::toU16(modulo_->text());
    // Item 0 means answers are never corrupted, so answerP is left as lab::Inputs builds it. Any
    // other item gives its p text. With no current item (index -1) that text is empty.
    if (answerP_->currentIndex() != kNoAnswerErrors)
        inputs.answerP = gui::toU16(answerP_->currentText());
    inputs.timer = gui::toU16(timer_->text());
    return inputs;
}

void InputsPanel::show(const lab::Inputs& inputs)
{
    // A method or mode missing from the boxes makes findData return -1, which leaves the box with
    // no current item.
    method_->setCurrentIndex(method_->findData(static_cast<int>(inputs.method)));
    mode_->setCurrentIndex(mode_->findData(static_cast<int>(inputs.mode)));
    p_->setCurrentText(gui::toQString(inputs.p));
    // An empty pa selects the "none" item. A pa that is not among p's values makes findText return
    // -1, which clears the choice.
    answerP_->setCurrentIndex(inputs.answerP.empty() ? kNoAnswerErrors
                                                     : answerP_->findText(gui::toQString(inputs.answerP)));
    // Each edit is paired with its member of inputs. setText emits textChanged, so each field that
    // changes here also sends changed.
    const std::pair<QLineEdit*, const std::u16string*> texts[] = {
        {k_, &inputs.k},           {blocks_, &inputs.blocks}, {delay_, &inputs.delay}, {seed_, &inputs.seed},
        {window_, &inputs.window}, {modulo_, &inputs.modulo}, {timer_, &inputs.timer}};
    for (const auto& [edit, text] : texts)
        edit->setText(gui::toQString(*text));
}

// Through textChanged, this too sends changed.
void InputsPanel::showSeed(std::int64_t seed)
{
    // The seed stays in its field, so that Start again repeats the run; emptied, the clock seeds.
    seed_->setText(QString::number(seed));
}

void InputsPanel::showSideBySide(bool on)
{
    // The blocker keeps toggled from firing, so setting the check here never sends
    // sideBySideToggled back to the control.
    const QSignalBlocker quiet(sideBySide_); // the control's own state, not the reader's request
    sideBySide_->setChecked(on);
}

QWidget* InputsPanel::field(lab::Field field) const
{
    // Every lab::Field case returns its widget. The return after the switch only runs for a value
    // outside the enumerators.
    switch (field) {
    case lab::Field::K:
        return k_;
    case lab::Field::Blocks:
        return blocks_;
    case lab::Field::P:
        return p_;
    case lab::Field::Delay:
        return delay_;
    case lab::Field::Seed:
        return seed_;
    case lab::Field::Window:
        return window_;
    case lab::Field::Modulo:
        return modulo_;
    case lab::Field::AnswerP:
        return answerP_;
    case lab::Field::Timer:
        return timer_;
    }
    return k_;
}

std::vector<QWidget*> InputsPanel::fields() const
{
    // The method box and the check box come first, as on screen. Explanation labels and the
    // probability line are not included, since they are not inputs.
    return {method_, sideBySide_, k_, blocks_, p_, delay_, mode_, seed_, window_, modulo_, answerP_, timer_};
}

void InputsPanel::setEditable(bool editable)
{
    // Line edits become read-only rather than disabled. The boxes and the check box are disabled
    // instead.
    for (QLineEdit* edit : {k_, blocks_, delay_, seed_, window_, modulo_, timer_})
        edit->setReadOnly(!editable);
    for (QComboBox* box : {method_, p_, mode_, answerP_})
        box->setEnabled(editable);
    sideBySide_->setEnabled(editable);
}

void InputsPanel::retranslate()
{
    setTitle(LAB_TEXT("inputs"));
    for (const sim::Method method : sim::kMethods)
        method_->setItemText(static_cast<int>(method), methodText(method));
    // Indices 0 and 1 are Demonstration and Experiment, the order in which the constructor added
    // them.
    mode_->setItemText(0, LAB_TEXT("rule.demonstration"));
    mode_->setItemText(1, LAB_TEXT("rule.experiment"));
    // Only the empty first item gets a text. The p values after it are numbers that stay as they
    // are.
    answerP_->setItemText(kNoAnswerErrors, LAB_TEXT("answerP.none"));
    // The captioned fields outside mechanics_. The loop below appends each mechanic's field with
    // its translated caption.
    std::vector<std::pair<QWidget*, QString>> labels = {
        {method_, LAB_TEXT("method")}, {k_, LAB_TEXT("k")},       {blocks_, LAB_TEXT("blocks")}, {p_, LAB_TEXT("p")},
        {delay_, LAB_TEXT("delay")},   {mode_, LAB_TEXT("rule")}, {seed_, LAB_TEXT("seed")}};
    for (const Explained& setting : mechanics_) {
        labels.emplace_back(setting.field, text(setting.caption));
        setting.about->setText(text(setting.aboutText));
        // The description copies the label's new text, so a screen reader says what the field
        // does.
        setting.field->setAccessibleDescription(setting.about->text());
    }
    for (const auto& [widget, caption] : labels) {
        // The cast finds a QLabel because every listed widget was added with addRow and a new
        // QLabel.
        auto* label = qobject_cast<QLabel*>(form_->labelForField(widget));
        label->setText(caption);
        // The buddy lets the caption's mnemonic move focus to its field.
        label->setBuddy(widget);
        widget->setAccessibleName(caption);
    }
    sideBySide_->setText(LAB_TEXT("sidebyside"));
    sideBySideAbout_->setText(LAB_TEXT("sidebyside.about"));
    sideBySide_->setAccessibleDescription(sideBySideAbout_->text());
    // The method's explanation and p's probability line are rebuilt in the new language.
    showAbout();
}

void InputsPanel::showAbout()
{
    // Chooses the explanation from the method stored in the current item's data.
    switch (static_cast<sim::Method>(method_->currentData().toInt())) {
    case sim::Method::Wait:
        about_->setText(LAB_TEXT("method.wait.about"));
        break;
    case sim::Method::GoBack:
        about_->setText(LAB_TEXT("method.goback.about"));
        break;
    case sim::Method::Selective:
        about_->setText(LAB_TEXT("method.selective.about"));
        break;
    }
    // A p box with no current item gives -1, which is clamped to row 0 so the table index stays in
    // range. Example: item 3 is current, so row 3's probability is shown.
    const auto row = static_cast<std::size_t>(std::max(0, p_->currentIndex()));
    // The probability fills the %1 of the catalogue's p.bits text.
    bits_->setText(LAB_TEXT("p.bits").arg(gui::toQString(sim::kCorrespondence[row].probability)));
    method_->setAccessibleDescription(about_->text());
    p_->setAccessibleDescription(bits_->text());
}

} // namespace labui
