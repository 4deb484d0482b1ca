// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/FiguresPanel.h"

#include "lab/app/LabText.h"

#include "gui/QtText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace labui {
namespace {

// Set only when it changed: the panels are shown again with every repaint of a going run.
void setText(QLabel& label, const QString& text)
{
    if (label.text() != text)
        label.setText(text);
}

} // namespace

FiguresPanel::FiguresPanel(const char* title, QWidget* parent)
    : QGroupBox(parent), title_(title), remark_(new QLabel(this)), form_(new QFormLayout)
{
    remark_->setObjectName(u"remark"_s);
    remark_->setWordWrap(true);
    remark_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(remark_);
    layout->addLayout(form_);
    // The values take what room is left beside the longest label, and no more lines than they must.
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setVerticalSpacing(3);
    layout->setContentsMargins(6, 4, 6, 4);
}

bool FiguresPanel::show(const std::vector<lab::FigureLine>& lines)
{
    const bool same = std::equal(lines.begin(), lines.end(), rows_.begin(), rows_.end(),
                                 [](const lab::FigureLine& line, const Row& row) {
                                     return row.value->objectName() == QLatin1StringView(line.id);
                                 });
    if (!same)
        rebuild(lines);
    setTitle(text(title_));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const lab::FigureLine& line = lines[i];
        const Row& row = rows_[i];
        const QString label = keyText(line.label);
        setText(*row.label, label);
        if (row.value->accessibleName() != label)
            row.value->setAccessibleName(label);
        const QString value = line.valueKey ? keyText(line.valueKey) : gui::toQString(line.value);
        if (row.value->text() != value) {
            row.value->setText(value);
            row.value->setCursorPosition(0); // a long name shows from its beginning
            row.value->setToolTip(value);
        }
        const QString note = line.note ? keyText(line.note) : QString();
        setText(*row.note, note);
        row.note->setVisible(!note.isEmpty());
        if (row.value->accessibleDescription() != note)
            row.value->setAccessibleDescription(note);
    }
    return !same;
}

void FiguresPanel::rebuild(const std::vector<lab::FigureLine>& lines)
{
    while (form_->rowCount() > 0)
        form_->removeRow(0);
    rows_.clear();
    for (const lab::FigureLine& line : lines) {
        Row row{new QLabel(this), new QLineEdit(this), new QLabel(this)};
        row.value->setReadOnly(true);
        // Room for the longest number a panel writes, an expected count with its spread.
        row.value->setMinimumWidth(row.value->fontMetrics().horizontalAdvance(u"00000,0 ± 0000,0"_s) + 8);
        row.value->setObjectName(QString::fromLatin1(line.id));
        row.note->setObjectName(QString::fromLatin1(line.id) + u"Note"_s);
        row.note->setWordWrap(true);
        row.note->setAlignment(Qt::AlignRight);
        row.note->hide();
        row.label->setBuddy(row.value);
        form_->addRow(row.label, row.value);
        form_->addRow(row.note); // under its value, as wide as the panel: a note is a sentence
        rows_.push_back(row);
    }
}

void FiguresPanel::setRemark(const QString& remark)
{
    setText(*remark_, remark);
    remark_->setVisible(!remark.isEmpty());
}

std::vector<QWidget*> FiguresPanel::fields() const
{
    std::vector<QWidget*> fields;
    for (const Row& row : rows_)
        fields.push_back(row.value);
    return fields;
}

} // namespace labui
