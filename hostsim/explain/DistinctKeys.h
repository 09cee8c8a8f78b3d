#pragma once

#include "hostsim/explain/StatementTables.h"

#include <QList>
#include <QStringList>

class SqliteConnection;

// How many distinct values several key sets of one table hold, counted as SELECT
// DISTINCT counts them (NULL a value of its own, numbers equal by value, text by its
// column's collating sequence), in one read of the table: an analysis asks for many
// key sets of the same tables, and each read of a large table is what it costs. A key
// set whose columns SQLite cannot describe (a view's, an unknown collation's), and
// every set of a table too large to hold its keys in memory, are counted by SQLite
// one set at a time.
class DistinctKeys
{
public:
    // Each set's count, in order (-1 where SQLite could not count it); the table's rows
    // in `rows` when the table was read whole, else -1.
    static QList<qint64> count(SqliteConnection &connection, const TableRef &table, const QList<QStringList> &keySets,
                               qint64 *rows);
};
