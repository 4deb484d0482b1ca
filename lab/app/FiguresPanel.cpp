// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/FiguresPanel.h"

#include "lab/app/LabText.h"

#include "gui/QtText.h"

#include <QGridLayout>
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

// A value reads as text in the panel; the keyboard's focus underlines it.
constexpr auto kValueStyle = "QLineEdit { border: none; border-bottom: 1px solid transparent; padding: 0 2px; "
                             "background: transparent; } QLineEdit:focus { border-bottom-color: palette(highlight); }";

// A line given by a catalogue key shows the key's text in the current language. Otherwise it shows
// its literal value.
QString lineText(const lab::FigureLine& line)
{
    return line.valueKey ? keyText(line.valueKey) : gui::toQString(line.value);
}

} // namespace

// The remark stays hidden until setRemark gives it text. The grid stays empty until the first
// show() builds its rows. title_ is resolved again on every show().
FiguresPanel::FiguresPanel(lab::TextSource title, QWidget* parent)
    : QGroupBox(parent), title_(title), remark_(new QLabel(this)), grid_(new QGridLayout)
{
    remark_->setObjectName(u"remark"_s);
    remark_->setWordWrap(true);
    remark_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(remark_);
    layout->addLayout(grid_);
    setStyleSheet(QString::fromLatin1(kValueStyle));
    grid_->setVerticalSpacing(1);
    grid_->setHorizontalSpacing(6);
    layout->setContentsMargins(6, 4, 6, 4);
}

// One unnamed column: no caption in its accessible names and no suffix on its object names.
bool FiguresPanel::show(const std::vector<lab::FigureLine>& lines)
{
    return show(std::vector<FigureColumn>{{lines, {}, {}}});
}

// The widgets can be kept when there is one row per line and each row has one value per column.
// The last value's object name must also still be the line's id followed by the last column's
// suffix. Every call needs at least one column.
bool FiguresPanel::sameShape(const std::vector<FigureColumn>& columns) const
{
    const std::vector<lab::FigureLine>& lines = columns.front().lines;
    return std::equal(lines.begin(), lines.end(), rows_.begin(), rows_.end(),
                      [&columns](const lab::FigureLine& line, const Row& row) {
                          return row.values.size() == columns.size() &&
                              row.values.back()->objectName() ==
                              QLatin1StringView(line.id) + columns.back().suffix;
                      });
}

// Returns true when the widgets were rebuilt. Any pointers taken from fields() before the call
// then point to deleted widgets.
bool FiguresPanel::show(const std::vector<FigureColumn>& columns)
{
    const bool same = sameShape(columns);
    if (!same)
        rebuild(columns);
    setTitle(text(title_));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // Every column is read at the same index, so each column's lines must be at least as many
        // as the first column's.
        const QString label = keyText(columns.front().lines[i].label);
        setText(*row.label, label);
        QStringList notes;
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const FigureColumn& figures = columns[column];
            const lab::FigureLine& line = figures.lines[i];
            QLineEdit& value = *row.values[column];
            // A captioned column adds its caption to the name a screen reader says, such as "Mean
            // (B)" for the label "Mean" and the caption "B".
            const QString name = figures.caption.isEmpty() ? label : u"%1 (%2)"_s.arg(label, figures.caption);
            if (value.accessibleName() != name)
                value.setAccessibleName(name);
            const QString shown = lineText(line);
            const QString note = line.note ? keyText(line.note) : QString();
            if (value.text() != shown) {
                value.setText(shown);
                value.setCursorPosition(0); // a long name shows from its beginning
            }
            if (value.accessibleDescription() != note)
                value.setAccessibleDescription(note);
            // The tooltip carries the whole value, which a narrow field may cut, followed by its
            // note.
            const QString tip = note.isEmpty() ? shown : shown + u"\n"_s + note;
            if (value.toolTip() != tip)
                value.setToolTip(tip);
            if (!note.isEmpty() && !notes.contains(note))
                notes << note; // said once for the columns it holds for, which say it themselves
        }
        setText(*row.note, notes.join(u'\n'));
        // A row whose columns have no note hides its note line, so the row takes no extra height.
        row.note->setVisible(!notes.isEmpty());
    }
    return !same;
}

// Deleting the old widgets also takes them out of the grid. Each line then gets a label, one value
// per column and a note.
void FiguresPanel::rebuild(const std::vector<FigureColumn>& columns)
{
    for (const Row& row : rows_) {
        delete row.label;
        for (QLineEdit* value : row.values)
            delete value;
        delete row.note;
    }
    rows_.clear();
    const std::vector<lab::FigureLine>& lines = columns.front().lines;
    const auto width = static_cast<int>(columns.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const lab::FigureLine& line = lines[i];
        Row row{new QLabel(this), {}, new QLabel(this)};
        for (const FigureColumn& column : columns) {
            auto* value = new QLineEdit(this);
            value->setReadOnly(true);
            // Room for the longest number a panel writes, an expected count with its spread; in
            // columns, for a count (a longer value shows whole in its tooltip).
            value->setMinimumWidth(
                value->fontMetrics().horizontalAdvance(width == 1 ? u"00000,0 ± 0000,0"_s : u"0,00000"_s) + 8);
            // sameShape() reads these object names on the next show().
            value->setObjectName(QString::fromLatin1(line.id) + column.suffix);
            row.values.push_back(value);
        }
        row.note->setObjectName(QString::fromLatin1(line.id) + u"Note"_s);
        row.note->setWordWrap(true);
        row.note->setAlignment(Qt::AlignRight);
        row.note->hide();
        // The label's buddy is the first value, so the label's mnemonic moves the focus there.
        row.label->setBuddy(row.values.front());
        row.label->setWordWrap(width > 1); // beside three columns a label takes two lines rather than their room
        // Line i takes grid row 2i for its label and values, and row 2i+1 for its note.
        const int at = static_cast<int>(2 * i);
        grid_->addWidget(row.label, at, 0);
        for (int column = 0; column < width; ++column)
            grid_->addWidget(row.values[static_cast<std::size_t>(column)], at, column + 1);
        grid_->addWidget(row.note, at + 1, 0, 1, width + 1); // under its values, as wide as the panel
        rows_.push_back(row);
    }
    // The grid keeps columns left from a wider rebuild. For example, after three columns and then
    // one, columnCount is 4, so column 1 stretches and columns 2 and 3 get no stretch.
    for (int column = 1; column < std::max(grid_->columnCount(), width + 1); ++column)
        grid_->setColumnStretch(column, column <= width ? 1 : 0);
}

// An empty remark hides its label, so it takes no room above the grid.
void FiguresPanel::setRemark(const QString& remark)
{
    setText(*remark_, remark);
    remark_->setVisible(!remark.isEmpty());
}

// Values in grid order: row by row, and within a row, column by column from the left.
std::vector<QWidget*> FiguresPanel::fields() const
{
    std::vector<QWidget*> fields;
    for (const Row& row : rows_)
        fields.insert(fields.end(), row.values.begin(), row.values.end());
    return fields;
}

} // namespace labui
