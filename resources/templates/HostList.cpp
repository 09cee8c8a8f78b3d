/*
 * Reads one cell by row and case-insensitive column name, scanning only as far as both the header
 * and that row reach; the row must be in range.
 */
#include "resources/templates/HostList.h"

QString HostList::value(int row, const QString &column) const
{
    const QStringList &values = rows.at(row);
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values.at(i);
    }
    return QString();
}
