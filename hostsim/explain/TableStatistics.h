#pragma once

#include "hostsim/explain/StatementTables.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class SqliteConnection;

// An index (or the keyed access path of a physical file) as the host describes it.
struct IndexInfo
{
    QString library;
    QString name;
    QStringList keys;       // key columns in order
    QList<bool> descending; // per key
    // "A ASCEND, B DESCEND"
    QString keyText() const;
};

// What the optimizer knows of the tables of one statement, read from SQLite: row
// counts, columns, indexes and how many rows share a key. Figures are read once per
// explain.
class TableStatistics
{
public:
    explicit TableStatistics(SqliteConnection &connection);

    static QString schemaOf(const QString &library);

    QStringList columns(const TableRef &table);
    qint64 rowCount(const TableRef &table);
    // The user indexes of the table (SQLite's own constraint indexes are the keyed
    // access path of the file itself and named after it).
    QList<IndexInfo> indexes(const TableRef &table);
    // An index by its SQLite name; the file's own access path for the rowid and
    // constraint indexes.
    IndexInfo index(const TableRef &table, const QString &sqliteName);
    // Rows that share one value of the leading `keys` (at least 1).
    double rowsPerKey(const TableRef &table, const QStringList &keys);

private:
    QList<QVariantList> rows(const QString &sql);
    IndexInfo readIndex(const TableRef &table, const QString &sqliteName, const QString &hostName);
    IndexInfo ownKey(const TableRef &table);

    SqliteConnection &m_connection;
    QHash<QString, qint64> m_counts;
    QHash<QString, QStringList> m_columns;
    QHash<QString, double> m_rowsPerKey;
};
