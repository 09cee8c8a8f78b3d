/*
 * Folds consecutive per-key rows into one Group per index, recording the index's last row and its
 * joined key text.
 */
#include "usage/explorer/IndexGroups.h"

#include <QSet>
#include <QStringList>

QList<IndexGroups::Group> IndexGroups::group(int rowCount, const Value &value, const QString &nameColumn,
                                             const QString &libraryColumn)
{
    QList<Group> groups;
    QStringList keys;
    QSet<QString> positions;
    for (int row = 0; row < rowCount; ++row) {
        // A key position already seen in the current group adds nothing, so positions 1, 2, 1 give
        // two keys.
        if (!positions.contains(value(QStringLiteral("DBKPOS"), row))) {
            positions << value(QStringLiteral("DBKPOS"), row);
            keys << value(QStringLiteral("DBKFLD"), row) + QStringLiteral(" (") + value(QStringLiteral("DBKORD"), row)
                        + u')';
        }
        // A group ends at the final row, or where the next row's name or library differs.
        const bool last = row + 1 == rowCount || value(nameColumn, row + 1) != value(nameColumn, row)
                          || value(libraryColumn, row + 1) != value(libraryColumn, row);
        if (last) {
            groups << Group{row, keys.join(QStringLiteral(", "))};
            keys.clear();
            positions.clear();
        }
    }
    return groups;
}
