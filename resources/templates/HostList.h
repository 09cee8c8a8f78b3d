#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of one host list as trimmed texts, with the column names of its result set.
// Columns are found by name whatever their case or position.
struct HostList
{
    QStringList columns;
    QList<QStringList> rows;

    int size() const { return int(rows.size()); }
    // Empty when the list has no such column or the row is short of it.
    QString value(int row, const QString &column) const;
};
