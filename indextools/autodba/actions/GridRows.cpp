/*
 * Reads a data grid's result set the way the actions need it: the zero-based indexes of the
 * selected rows, and one trimmed cell value by column name.
 */
#include "indextools/autodba/actions/GridRows.h"

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsColumn.h"
#include "hostaccess/TBsResults.h"

namespace GridRows {

QList<int> selected(const TBsDataGrid *grid)
{
    QList<int> rows;
    if (!grid->ResultSet())
        return rows;
    for (int row = 0; row < grid->ResultSet()->rowCount(); ++row) {
        // GetRowState counts grid rows from 1, so result row 0 is asked about as 1.
        if (grid->GetRowState(row + 1))
            rows << row;
    }
    return rows;
}

QString value(const TBsDataGrid *grid, int row, const QString &column)
{
    const TBsResults *results = grid->ResultSet();
    const TBsColumn *found = results ? results->FindColumn(column) : nullptr;
    // Values come back trimmed; a missing result set or column gives an empty string.
    return found ? results->value(*found, row).trimmed() : QString();
}

} // namespace GridRows
