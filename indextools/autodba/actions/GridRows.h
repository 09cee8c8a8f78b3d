#pragma once

#include <QList>
#include <QString>

class TBsDataGrid;

// The rows of a grid's result set as the actions read them: the selected ones in row
// order, and a column's value of a row (empty when the view has no such column).
namespace GridRows {
QList<int> selected(const TBsDataGrid *grid);
QString value(const TBsDataGrid *grid, int row, const QString &column);
}
