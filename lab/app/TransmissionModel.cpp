// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/app/TransmissionModel.h"

#include "lab/app/LabText.h"

using namespace Qt::Literals::StringLiterals;

namespace labui {

QString fateText(sim::Fate fate)
{
    switch (fate) {
    case sim::Fate::Delivered:
        return LAB_TEXT("fate.delivered");
    case sim::Fate::ReRequested:
        return LAB_TEXT("fate.rerequested");
    case sim::Fate::Discarded:
        return LAB_TEXT("fate.discarded");
    case sim::Fate::Misdelivered:
        return LAB_TEXT("fate.misdelivered");
    }
    // Reached only for a value outside the enumeration, which then shows as an empty cell.
    return {};
}

QString answerText(const sim::Transmission& transmission)
{
    if (transmission.answer == sim::Answer::None)
        return LAB_TEXT("answer.none");
    // The answer's kind, then the block number it named, for example "Receipt 2".
    const QString answer = (transmission.answer == sim::Answer::Receipt ? LAB_TEXT("receipt") : LAB_TEXT("rerequest")) +
        u" "_s + QString::number(transmission.named);
    // A lost answer keeps its kind and number, with the loss in brackets: "Receipt 2 (lost)".
    return transmission.answerLost ? u"%1 (%2)"_s.arg(answer, LAB_TEXT("answer.lost")) : answer;
}

QString causeText(sim::Cause cause)
{
    switch (cause) {
    case sim::Cause::New:
        return LAB_TEXT("cause.new");
    case sim::Cause::Again:
        return LAB_TEXT("cause.again");
    case sim::Cause::Timer:
        return LAB_TEXT("cause.timer");
    case sim::Cause::Back:
        return LAB_TEXT("cause.back");
    }
    return {};
}

QStringList markWords(const lab::Mark& mark)
{
    QStringList words;
    // Several timers that ran out before this transmission are counted, as in "timer × 3"; a
    // single one is named without a count.
    if (mark.timersBefore > 1)
        words << u"%1 × %2"_s.arg(LAB_TEXT("mark.timer")).arg(mark.timersBefore);
    else if (mark.timersBefore == 1)
        words << LAB_TEXT("mark.timer");
    if (mark.transmission.fate == sim::Fate::Misdelivered)
        words << LAB_TEXT("mark.misdelivered");
    if (mark.copy)
        words << LAB_TEXT("mark.copy");
    if (mark.transmission.answerLost)
        words << LAB_TEXT("mark.lost");
    return words;
}

void TransmissionModel::show(const lab::History& history, const lab::Geometry& geometry)
{
    // The row count may change, so the views are told of a reset rather than of single rows.
    beginResetModel();
    rows_.resize(history.Size());
    for (std::size_t i = 0; i < history.Size(); ++i)
        rows_[i] = {history[i], geometry.NameOf(history[i].transmission.block)};
    endResetModel();
}

void TransmissionModel::retranslate()
{
    // All headers are language texts, so all of them are redrawn.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // Slot, Block and Name are bare numbers that no language changes, so only Intact to Marks are
    // reported changed.
    if (!rows_.empty())
        emit dataChanged(index(0, Intact), index(rowCount() - 1, Marks));
}

int TransmissionModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: children of a valid index have no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TransmissionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TransmissionModel::cell(const Row& row, int column) const
{
    const sim::Transmission& transmission = row.mark.transmission;
    switch (column) {
    case Slot:
        return QString::number(transmission.slot);
    case Block:
        return QString::number(transmission.block);
    case Name:
        return QString::number(row.name);
    case Intact:
        return transmission.intact ? LAB_TEXT("yes") : LAB_TEXT("no");
    case Fate:
        return fateText(transmission.fate);
    case Answer:
        return answerText(transmission);
    case Cause:
        return causeText(transmission.cause);
    case Marks:
        return markWords(row.mark).join(u"; "_s);
    default:
        return {};
    }
}

QVariant TransmissionModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range rows give no data rather than reading past rows_.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cell(row, index.column());
    case Qt::AccessibleDescriptionRole:
        // Every cell of a row gives the row's marks as its description, so a screen reader hears
        // them wherever it stands.
        return cell(row, Marks);
    case Qt::ToolTipRole:
        // Only the Marks column shows a tooltip, which repeats its own text for cells too narrow
        // to show it.
        return index.column() == Marks ? cell(row, Marks) : QVariant();
    default:
        return {};
    }
}

QVariant TransmissionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Listed in the order of the Column enumeration, whose value indexes this array.
    static constexpr lab::TextSource kHeaders[] = {
        lab::Text("column.slot"),   lab::Text("column.block"),  lab::Text("column.name"),
        lab::Text("column.intact"), lab::Text("column.fate"),   lab::Text("column.answer"),
        lab::Text("column.cause"),  lab::Text("column.marks")};
    return section >= 0 && section < ColumnCount ? text(kHeaders[section]) : QVariant();
}

} // namespace labui
