/*
 * Turns a navigation row into a filter: it reads each filter column's cell through cellOf, keeping
 * its numeric flag. The condition goes under the first filter column, captioned with the
 * description column's text.
 */
#include "usage/analysis/RowFilter.h"

std::optional<RowFilter::Filter> RowFilter::fromRow(const QStringList &filterColumns,
                                                    const QString &descriptionColumn, const CellOf &cellOf)
{
    if (filterColumns.isEmpty())
        return std::nullopt;
    QList<FilterCondition::Pair> pairs;
    for (const QString &column : filterColumns) {
        const Cell cell = cellOf(column);
        pairs.append({column, cell.text, cell.numeric});
    }
    // A single column with no value filters nothing.
    if (pairs.size() == 1 && pairs.first().value.isEmpty())
        return std::nullopt;
    return Filter{filterColumns.first(), FilterCondition(pairs), cellOf(descriptionColumn).text};
}
