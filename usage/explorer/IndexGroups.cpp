#include "usage/explorer/IndexGroups.h"

#include <QStringList>

QList<IndexGroups::Group> IndexGroups::group(int rowCount, const Value &value, const QString &nameColumn,
                                             const QString &libraryColumn)
{
    QList<Group> groups;
    QStringList keys;
    for (int row = 0; row < rowCount; ++row) {
        keys << value(QStringLiteral("DBKFLD"), row) + QStringLiteral(" (") + value(QStringLiteral("DBKORD"), row)
                    + u')';
        const bool last = row + 1 == rowCount || value(nameColumn, row + 1) != value(nameColumn, row)
                          || value(libraryColumn, row + 1) != value(libraryColumn, row);
        if (last) {
            groups << Group{row, keys.join(QStringLiteral(", "))};
            keys.clear();
        }
    }
    return groups;
}
