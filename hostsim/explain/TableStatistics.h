#pragma once

#include "hostsim/explain/SchemaCache.h"
#include "hostsim/explain/StatementTables.h"
#include "hostsim/sql/TableCounts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
// explain; with `kept`, row and distinct-key counts of tables in library files come
// from it and go to it (not while the connection is in a transaction of its own); with
// `schema`, the columns and partial indexes of library tables and the libraries' files
// too.
class TableStatistics
{
public:
    // The kept counts a set of figures rests on: the epoch of each file's counts.
    using Stamps = QHash<QString, TableCounts::Epoch>;

    explicit TableStatistics(SqliteConnection &connection, TableCounts *kept = nullptr, SchemaCache *schema = nullptr);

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
    // The rows whose `column` holds a value from `low` to `high` (an invalid end is
    // open), counted up to `most`; -1 when they could not be counted.
    qint64 rowsWithin(const TableRef &table, const QString &column, const QVariant &low, const QVariant &high,
                      qint64 most);
    // Counts the rows and the distinct keys of every one of `keySets` not counted
    // yet, together in one read of the table where it can: for an analysis that
    // knows which key sets it will ask about.
    void countKeys(const TableRef &table, const QList<QStringList> &keySets);

    // The kept counts every count read so far came from; none when one was counted
    // without being kept (a QTEMP table, the connection's own transaction).
    std::optional<Stamps> keptStamps() const;
    // Whether the table has a partial index, whose use depends on the values a
    // statement compares.
    bool hasPartialIndex(const TableRef &table);

private:
    QList<QVariantList> rows(const QString &sql, const QVariantList &bindings = {});
    IndexInfo readIndex(const TableRef &table, const QString &sqliteName, const QString &hostName);
    IndexInfo ownKey(const TableRef &table);
    // `count` itself, or kept in `m_kept` under `keys` for the table's file.
    QList<qint64> counted(const TableRef &table, const QStringList &keys,
                          const std::function<QList<qint64>(const QStringList &)> &count);
    // The table's rows (under the file's name) and the distinct keys of the sets
    // under `keys`, in their order.
    QList<qint64> countNow(const TableRef &table, const QStringList &keys, const QHash<QString, QStringList> &setsByKey);
    QString fileOf(const QString &schema);

    // What is kept of a table's schema: the explain's own for QTEMP's.
    SchemaCache &keptFor(const TableRef &table);

    SqliteConnection &m_connection;
    TableCounts *m_kept = nullptr;
    SchemaCache m_own;
    SchemaCache &m_schema;
    QHash<QString, qint64> m_counts;
    QHash<QString, double> m_rowsPerKey;
    Stamps m_stamps;
    bool m_unkept = false;
};
