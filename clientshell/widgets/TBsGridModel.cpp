/*
 * Presents a grid's result set to Qt views as a flat table, taking its columns from the result
 * set's visible columns and its cell text, number alignment and row images from the grid. reload()
 * and the check-box changes reset the views. A reorder that keeps the row count only reports
 * changed cells. The check states live here in m_checked, one entry per row while check boxes are
 * on. They are cleared by every reload, reorder, row drop and check-box toggle.
 */
#include "clientshell/widgets/TBsGridModel.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/TBsRow.h"
#include "hostaccess/wire/WireConstants.h"

#include <algorithm>

namespace {

// Only these four integer wire kinds count as numbers, and they align right in both cells and
// headings; every other kind aligns left.
bool isNumberKind(int remoteKind)
{
    return remoteKind == Wire::RemoteShort || remoteKind == Wire::RemoteLong
           || remoteKind == Wire::RemoteByte || remoteKind == Wire::RemoteLongLong;
}

} // namespace

TBsGridModel::TBsGridModel(TBsDataGrid *grid)
    : QAbstractTableModel(grid)
    , m_grid(grid)
{
}

void TBsGridModel::reload(TBsResults *results)
{
    beginResetModel();
    m_results = results;
    if (results)
        results->setRowsChanging(this, [this] { dropRows(); });
    m_columns.clear();
    if (results) {
        for (const auto &column : results->ColList) {
            if (column->Visible)
                m_columns.push_back(column.get());
        }
    }
    // A snapshot: data() checks both it and the result set's live count, because the set can
    // change before the next reload.
    m_rowCount = results ? results->rowCount() : 0;
    resetCheckStates();
    endResetModel();
}

void TBsGridModel::reloadRows()
{
    const int rows = m_results ? m_results->rowCount() : 0;
    // A changed count needs a full reset, because dataChanged cannot tell the views about added or
    // removed rows; a sort of 40 rows keeps 40 and only repaints.
    if (rows != m_rowCount) {
        reload(m_results);
        return;
    }
    // Same rows in another order: the cells change, the structure does not.
    resetCheckStates();
    if (m_rowCount > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

// Before the result set drops its rows: the views hold no row that is going, and
// the columns stay for the wait.
void TBsGridModel::dropRows()
{
    beginResetModel();
    m_rowCount = 0;
    resetCheckStates();
    endResetModel();
}

void TBsGridModel::resetCheckStates()
{
    // For example, with check boxes on and 12 rows this gives 12 zeros; with them off the vector
    // is empty, so isChecked answers false and setChecked does nothing.
    m_checked.assign(m_checkable ? size_t(m_rowCount) : 0, 0);
}

TBsColumn *TBsGridModel::column(int section) const
{
    // An out-of-range section gives nullptr, which headerData relies on to return nothing.
    return section >= 0 && size_t(section) < m_columns.size() ? m_columns[size_t(section)] : nullptr;
}

int TBsGridModel::sectionOf(const TBsColumn *column) const
{
    const auto found = std::find(m_columns.begin(), m_columns.end(), column);
    // A null column gives -1 even if the search found a match.
    return column && found != m_columns.end() ? int(found - m_columns.begin()) : -1;
}

void TBsGridModel::setCheckable(bool checkable)
{
    beginResetModel();
    m_checkable = checkable;
    resetCheckStates();
    endResetModel();
}

bool TBsGridModel::isChecked(int row) const
{
    return row >= 0 && size_t(row) < m_checked.size() && m_checked[size_t(row)];
}

void TBsGridModel::setChecked(int row, bool checked)
{
    if (row < 0 || size_t(row) >= m_checked.size())
        return;
    m_checked[size_t(row)] = checked;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void TBsGridModel::loadCheckStates(const QString &columnName, const QString &checkedValue)
{
    const TBsColumn *checkColumn = m_results ? m_results->FindColumn(columnName) : nullptr;
    if (!checkColumn)
        return;
    // A row is checked when its value in that column equals checkedValue exactly, compared as
    // text.
    for (int row = 0; row < rowCount(); ++row)
        m_checked[size_t(row)] = m_results->value(*checkColumn, row) == checkedValue;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

int TBsGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int TBsGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TBsGridModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows the result set no longer holds, in the gap between its change and the model's
    // next reload.
    if (!index.isValid() || index.row() >= m_rowCount || index.row() >= m_results->rowCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->cellText(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const bool number = isNumberKind(m_columns[size_t(index.column())]->NativeType);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::DecorationRole:
        if (index.column() == 0 && m_grid->OnSelectBitmap) {
            int image = -1;
            // The callback starts at -1 and may set an image index; smallImage turns that index
            // into the icon.
            m_grid->OnSelectBitmap(m_grid, m_results->RowList().row(index.row()), image);
            return m_grid->smallImage(image);
        }
        return QVariant();
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool TBsGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only column 0's check box can be edited; any other edit is refused with false.
    if (!m_checkable || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // Only Qt::Checked counts as checked; a partial state is stored as unchecked.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant TBsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const TBsColumn *heading = orientation == Qt::Horizontal ? column(section) : nullptr;
    if (!heading)
        return QVariant();
    if (role == Qt::DisplayRole)
        return heading->Desc;
    if (role == Qt::TextAlignmentRole)
        return int((isNumberKind(heading->NativeType) ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags TBsGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
