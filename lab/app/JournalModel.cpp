// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/JournalModel.h"

#include "lab/app/LabText.h"

#include "gui/QtText.h"

namespace labui {

JournalModel::JournalModel(const lab::LabControl& control, QObject* parent)
    : QAbstractTableModel(parent), control_(control)
{
}

void JournalModel::reset()
{
    // The model keeps no copy of its own. An empty reset makes views ask the control again for
    // counts, cells and headers, such as after a cleared journal or a new language.
    beginResetModel();
    endResetModel();
}

int JournalModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(control_.CurrentJournal().Rows().size());
}

int JournalModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lab::Journal::Columns().size());
}

QVariant JournalModel::data(const QModelIndex& index, int role) const
{
    // Only display and accessible-text roles get a value. The row and column are checked against
    // the current counts, so an index a view kept from before a change gives an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount() ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // The core writes the cell's numbers in the control's current language.
    const lab::JournalCell cell = control_.CurrentJournal().Cell(
        static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()), control_.CurrentLanguage());
    // A cell with a key shows the catalogue's words for it. Any other cell shows its text as the
    // core wrote it.
    return cell.key ? keyText(cell.key) : gui::toQString(cell.text);
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers, other roles and sections out of range go to the base class. Only column
    // captions come from the journal.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return keyText(lab::Journal::Columns()[static_cast<std::size_t>(section)].caption);
}

} // namespace labui
