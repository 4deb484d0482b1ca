// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/InputsPanel.h"

#include "lab/app/LabText.h"

#include "gui/ErrorBox.h"
#include "gui/QtText.h"

#include "sim/channel/Correspondence.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

QLineEdit* lineEdit(const std::u16string& text, const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(gui::toQString(text), parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

InputsPanel::InputsPanel(QWidget* parent) : QGroupBox(parent), form_(new QFormLayout(this))
{
    const lab::Inputs defaults;
    method_ = new QComboBox(this);
    method_->setObjectName(u"method"_s);
    // The methods' names are long: the box shows what fits, its list the whole names.
    method_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    method_->setMinimumContentsLength(8);
    for (const sim::Method method : sim::kMethods)
        method_->addItem(QString(), static_cast<int>(method));
    about_ = new QLabel(this);
    about_->setObjectName(u"methodAbout"_s);
    about_->setWordWrap(true);
    k_ = lineEdit(defaults.k, u"k"_s, this);
    blocks_ = lineEdit(defaults.blocks, u"blocks"_s, this);
    p_ = new QComboBox(this);
    p_->setObjectName(u"p"_s);
    for (const sim::Correspondence& row : sim::kCorrespondence)
        p_->addItem(gui::toQString(row.p));
    p_->setCurrentText(gui::toQString(defaults.p));
    bits_ = new QLabel(this);
    bits_->setObjectName(u"pBits"_s);
    bits_->setWordWrap(true);
    delay_ = lineEdit(defaults.delay, u"delay"_s, this);
    mode_ = new QComboBox(this);
    mode_->setObjectName(u"mode"_s);
    mode_->addItem(QString(), static_cast<int>(sim::Mode::Demonstration));
    mode_->addItem(QString(), static_cast<int>(sim::Mode::Experiment));
    mode_->setCurrentIndex(mode_->findData(static_cast<int>(defaults.mode)));
    seed_ = lineEdit(defaults.seed, u"seed"_s, this);

    form_->addRow(new QLabel(this), method_);
    form_->addRow(about_);
    for (QWidget* field : {static_cast<QWidget*>(k_), static_cast<QWidget*>(blocks_), static_cast<QWidget*>(p_)})
        form_->addRow(new QLabel(this), field);
    form_->addRow(bits_); // the probability belongs to p's row above, and says it at its right
    bits_->setAlignment(Qt::AlignRight);
    for (QWidget* field : {static_cast<QWidget*>(delay_), static_cast<QWidget*>(mode_), static_cast<QWidget*>(seed_)})
        form_->addRow(new QLabel(this), field);
    for (QComboBox* box : {method_, p_, mode_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            gui::guard([this] {
                showAbout();
                emit changed();
            });
        });
    // Typed or set: a seed the run shows in its field changes the inputs as much as one typed.
    for (QLineEdit* edit : {k_, blocks_, delay_, seed_})
        connect(edit, &QLineEdit::textChanged, this, [this] { gui::guard([this] { emit changed(); }); });
    form_->setVerticalSpacing(3);
    form_->setContentsMargins(6, 4, 6, 4);
    retranslate();
}

lab::Inputs InputsPanel::read() const
{
    lab::Inputs inputs;
    inputs.method = static_cast<sim::Method>(method_->currentData().toInt());
    inputs.mode = static_cast<sim::Mode>(mode_->currentData().toInt());
    inputs.k = gui::toU16(k_->text());
    inputs.blocks = gui::toU16(blocks_->text());
    inputs.p = gui::toU16(p_->currentText());
    inputs.delay = gui::toU16(delay_->text());
    inputs.seed = gui::toU16(seed_->text());
    return inputs;
}

void InputsPanel::showSeed(std::int64_t seed)
{
    // The seed stays in its field, so that Start again repeats the run; emptied, the clock seeds.
    seed_->setText(QString::number(seed));
}

QWidget* InputsPanel::field(lab::Field field) const
{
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
    }
    return k_;
}

std::vector<QWidget*> InputsPanel::fields() const
{
    return {method_, k_, blocks_, p_, delay_, mode_, seed_};
}

void InputsPanel::setEditable(bool editable)
{
    for (QLineEdit* edit : {k_, blocks_, delay_, seed_})
        edit->setReadOnly(!editable);
    for (QComboBox* box : {method_, p_, mode_})
        box->setEnabled(editable);
}

void InputsPanel::retranslate()
{
    setTitle(LAB_TEXT("inputs"));
    for (const sim::Method method : sim::kMethods)
        method_->setItemText(static_cast<int>(method), methodText(method));
    mode_->setItemText(0, LAB_TEXT("rule.demonstration"));
    mode_->setItemText(1, LAB_TEXT("rule.experiment"));
    const std::pair<QWidget*, QString> labels[] = {
        {method_, LAB_TEXT("method")}, {k_, LAB_TEXT("k")},       {blocks_, LAB_TEXT("blocks")}, {p_, LAB_TEXT("p")},
        {delay_, LAB_TEXT("delay")},   {mode_, LAB_TEXT("rule")}, {seed_, LAB_TEXT("seed")}};
    for (const auto& [widget, text] : labels) {
        auto* label = qobject_cast<QLabel*>(form_->labelForField(widget));
        label->setText(text);
        label->setBuddy(widget);
        widget->setAccessibleName(text);
    }
    showAbout();
}

void InputsPanel::showAbout()
{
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
    const auto row = static_cast<std::size_t>(std::max(0, p_->currentIndex()));
    bits_->setText(LAB_TEXT("p.bits").arg(gui::toQString(sim::kCorrespondence[row].probability)));
    method_->setAccessibleDescription(about_->text());
    p_->setAccessibleDescription(bits_->text());
}

} // namespace labui
