#pragma once

#include "usage/analysis/FilterCondition.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How a navigation row becomes a filter: the report's filter columns give the value
// (several columns a compound condition), its description column the caption, and
// the first filter column names the fact column it belongs to.
namespace RowFilter {

struct Cell
{
    QString text;
    bool numeric = false;
};
// The row's cell of a column (an unknown column has been reported and reads empty).
using CellOf = std::function<Cell(const QString &column)>;

struct Filter
{
    QString column;
    FilterCondition value;
    QString caption;
};

// Nothing when the report has no filter column or the row's value is empty.
std::optional<Filter> fromRow(const QStringList &filterColumns, const QString &descriptionColumn,
                              const CellOf &cellOf);

} // namespace RowFilter
