#pragma once

#include <QList>
#include <QString>

#include <functional>

// Index rows come one per key field, ordered by index. Consecutive rows with the same
// index name and library form one index whose keys read "K1 (A), K2 (D)"; its other
// columns come from the group's last row. An index is listed both over its file and
// as a keyed file of its own: each key position is shown once.
class IndexGroups
{
public:
    struct Group
    {
        int lastRow = -1;
        QString keys;
    };
    // The value of a named column in a row.
    using Value = std::function<QString(const QString &column, int row)>;

    static QList<Group> group(int rowCount, const Value &value, const QString &nameColumn,
                              const QString &libraryColumn);
};
