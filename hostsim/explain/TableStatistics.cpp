#include "hostsim/explain/TableStatistics.h"

#include "hostsim/explain/DistinctKeys.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <algorithm>

namespace {

QString qualified(const TableRef &table)
{
    return SqlQuoting::identifier(TableStatistics::schemaOf(table.library)) + u'.' + SqlQuoting::identifier(table.file);
}

QString key(const TableRef &table)
{
    // The unquoted "LIBRARY.FILE" is the cache key, and `keySetKey` appends ":A,B" for a key set.
    return table.library + u'.' + table.file;
}

QString keySetKey(const TableRef &table, const QStringList &keys)
{
    return key(table) + u':' + keys.join(u',');
}

bool isConstraintIndex(const QString &sqliteName)
{
    // SQLite gives this prefix to indexes it builds for UNIQUE and PRIMARY KEY constraints.
    return sqliteName.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive);
}

} // namespace

QString IndexInfo::keyText() const
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i)
        parts << keys.at(i) + (descending.value(i) ? QStringLiteral(" DESCEND") : QStringLiteral(" ASCEND"));
    return parts.join(QStringLiteral(", "));
}

TableStatistics::TableStatistics(SqliteConnection &connection, TableCounts *kept, SchemaCache *schema)
    : m_connection(connection)
    , m_kept(kept)
    , m_schema(schema ? *schema : m_own)
{
}

SchemaCache &TableStatistics::keptFor(const TableRef &table)
{
    // QTEMP tables live in the connection's temp schema, so their facts never go into a shared
    // cache.
    return table.library == QLatin1String("QTEMP") ? m_own : m_schema;
}

QString TableStatistics::schemaOf(const QString &library)
{
    return library == QLatin1String("QTEMP") ? QStringLiteral("temp") : library;
}

QList<QVariantList> TableStatistics::rows(const QString &sql, const QVariantList &bindings)
{
    // The optimizer's own look at the tables, not the user's SQL.
    const SqliteConnection::Trusted trusted(m_connection);
    ResultTable result;
    SqlError ignored;
    m_connection.run(sql, bindings, &result, &ignored);
    return result.rows;
}

qint64 TableStatistics::rowsWithin(const TableRef &table, const QString &column, const QVariant &low,
                                   const QVariant &high, qint64 most)
{
    QStringList conditions;
    QVariantList bindings;
    // Each valid bound adds one condition and its binding. With low 10 and no high bound, the
    // query is "COL >= ?" bound to 10.
    for (const auto &[end, op] : {std::pair{&low, ">="}, std::pair{&high, "<="}}) {
        if (!end->isValid())
            continue;
        conditions << SqlQuoting::identifier(column) + u' ' + QLatin1String(op) + QStringLiteral(" ?");
        bindings << *end;
    }
    if (conditions.isEmpty())
        return -1;
    // The inner LIMIT stops the scan after `most` rows, so the result never exceeds `most`.
    const QList<QVariantList> counted =
        rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3)")
                 .arg(qualified(table), conditions.join(QStringLiteral(" AND ")))
                 .arg(most),
             bindings);
    return counted.isEmpty() ? -1 : counted.first().value(0).toLongLong();
}

QStringList TableStatistics::columns(const TableRef &table)
{
    QHash<QString, QStringList> &kept = keptFor(table).columns;
    const auto found = kept.constFind(key(table));
    if (found != kept.constEnd())
        return *found;
    QStringList names;
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA %1.table_info(%2)")
                                            .arg(SqlQuoting::identifier(schemaOf(table.library)), SqlQuoting::identifier(table.file))))
        names << row.value(1).toString().toUpper();
    kept.insert(key(table), names);
    return names;
}

qint64 TableStatistics::rowCount(const TableRef &table)
{
    if (!m_counts.contains(key(table)))
        countKeys(table, {});
    return m_counts.value(key(table));
}

QList<IndexInfo> TableStatistics::indexes(const TableRef &table)
{
    QList<IndexInfo> list;
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA %1.index_list(%2)")
                                            .arg(SqlQuoting::identifier(schemaOf(table.library)), SqlQuoting::identifier(table.file)))) {
        const QString name = row.value(1).toString();
        if (!isConstraintIndex(name))
            list << readIndex(table, name, name.toUpper());
    }
    std::sort(list.begin(), list.end(), [](const IndexInfo &a, const IndexInfo &b) { return a.name < b.name; });
    return list;
}

bool TableStatistics::hasPartialIndex(const TableRef &table)
{
    QHash<QString, bool> &kept = keptFor(table).partialIndexes;
    const auto found = kept.constFind(key(table));
    if (found != kept.constEnd())
        return *found;
    const bool partial = !rows(QStringLiteral("SELECT 1 FROM pragma_index_list(%1, %2) WHERE partial")
                                   .arg(SqlQuoting::literal(table.file), SqlQuoting::literal(schemaOf(table.library))))
                              .isEmpty();
    kept.insert(key(table), partial);
    return partial;
}

IndexInfo TableStatistics::index(const TableRef &table, const QString &sqliteName)
{
    if (sqliteName.isEmpty())
        return ownKey(table);
    if (isConstraintIndex(sqliteName))
        return readIndex(table, sqliteName, table.file);
    return readIndex(table, sqliteName, sqliteName.toUpper());
}

IndexInfo TableStatistics::readIndex(const TableRef &table, const QString &sqliteName, const QString &hostName)
{
    IndexInfo info{table.library, hostName, {}, {}};
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA %1.index_xinfo(%2)")
                                            .arg(SqlQuoting::identifier(schemaOf(table.library)), SqlQuoting::identifier(sqliteName)))) {
        // In index_xinfo, column 5 is 1 for key columns and 0 for the appended rowid. Column 2 is
        // null for the rowid or an expression, and column 3 is the descending flag.
        if (row.value(5).toInt() != 1 || row.value(2).isNull())
            continue;
        info.keys << row.value(2).toString().toUpper();
        info.descending << (row.value(3).toInt() == 1);
    }
    return info;
}

// The rowid key: the INTEGER PRIMARY KEY column, the file's own access path.
IndexInfo TableStatistics::ownKey(const TableRef &table)
{
    IndexInfo info{table.library, table.file, {}, {}};
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA %1.table_info(%2)")
                                            .arg(SqlQuoting::identifier(schemaOf(table.library)), SqlQuoting::identifier(table.file)))) {
        // Column 5 of table_info is non-zero for primary-key columns, and they are taken in column
        // order.
        if (row.value(5).toInt() > 0) {
            info.keys << row.value(1).toString().toUpper();
            info.descending << false;
        }
    }
    return info;
}

double TableStatistics::rowsPerKey(const TableRef &table, const QStringList &keys)
{
    if (keys.isEmpty())
        return double(std::max<qint64>(1, rowCount(table)));
    countKeys(table, {keys});
    return m_rowsPerKey.value(keySetKey(table, keys));
}

void TableStatistics::countKeys(const TableRef &table, const QList<QStringList> &keySets)
{
    // Kept under the file's name (its rows) and "FILE:KEY,KEY" (a set's distinct keys).
    QStringList keys;
    QList<QStringList> sets;
    QHash<QString, QStringList> setsByKey;
    // The row count is asked for first, so `first` below is 1 when it was asked and 0 otherwise.
    // For uncounted rows and sets {A} and {A,B}, the keys are "T", "T:A", "T:A,B".
    if (!m_counts.contains(key(table)))
        keys << table.file;
    for (const QStringList &set : keySets) {
        if (set.isEmpty() || m_rowsPerKey.contains(keySetKey(table, set)) || sets.contains(set))
            continue;
        keys << table.file + u':' + set.join(u',');
        sets << set;
        setsByKey.insert(keys.constLast(), set);
    }
    if (keys.isEmpty())
        return;
    const QList<qint64> values =
        counted(table, keys, [&](const QStringList &missing) { return countNow(table, missing, setsByKey); });
    const qsizetype first = keys.size() - sets.size();
    // A negative row count is stored as 0.
    if (first == 1)
        m_counts.insert(key(table), std::max<qint64>(0, values.constFirst()));
    const double rows = double(m_counts.value(key(table)));
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const qint64 distinct = values.at(first + i);
        // With 1000 rows and 50 distinct keys this gives 20; no distinct keys, or a failed count,
        // gives 1.
        m_rowsPerKey.insert(keySetKey(table, sets.at(i)), distinct > 0 ? std::max(1.0, rows / double(distinct)) : 1.0);
    }
}

// The counts under `keys`, the table's rows first when asked: one read of the table
// for all of its sets where it can.
QList<qint64> TableStatistics::countNow(const TableRef &table, const QStringList &keys,
                                        const QHash<QString, QStringList> &setsByKey)
{
    QList<QStringList> sets;
    for (const QString &each : keys) {
        if (each != table.file)
            sets << setsByKey.value(each);
    }
    qint64 rowsRead = -1;
    const QList<qint64> distinct = sets.isEmpty() ? QList<qint64>() : DistinctKeys::count(m_connection, table, sets, &rowsRead);
    // Only key sets were asked for, so no row count is added.
    if (sets.size() == keys.size())
        return distinct;
    // If the distinct-key read did not report the rows it saw, they are counted separately. They
    // go first, matching the order `countKeys` uses.
    if (rowsRead < 0) {
        const QList<QVariantList> result = rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qualified(table)));
        rowsRead = result.isEmpty() ? qint64(0) : result.first().value(0).toLongLong();
    }
    return QList<qint64>{rowsRead} + distinct;
}

QList<qint64> TableStatistics::counted(const TableRef &table, const QStringList &keys,
                                       const std::function<QList<qint64>(const QStringList &)> &count)
{
    // Inside this connection's own transaction, uncommitted changes are visible that the kept
    // counts must not hold.
    if (!m_kept || m_connection.inTransaction()) {
        m_unkept = true;
        return count(keys);
    }
    const QString file = fileOf(schemaOf(table.library));
    TableCounts::Epoch epoch = 0;
    const QList<qint64> values = m_kept->values(file, keys, count, &epoch);
    // Two epochs of one file: it changed between two counts of this statement.
    if (epoch == 0 || m_stamps.value(file, epoch) != epoch)
        m_unkept = true;
    m_stamps.insert(file, epoch);
    return values;
}

std::optional<TableStatistics::Stamps> TableStatistics::keptStamps() const
{
    if (m_unkept)
        return std::nullopt;
    return m_stamps;
}

QString TableStatistics::fileOf(const QString &schema)
{
    QHash<QString, QString> &files = m_schema.files;
    // Filled once from database_list (column 1 schema name, column 2 file path) and kept in the
    // schema cache.
    if (files.isEmpty()) {
        for (const QVariantList &row : rows(QStringLiteral("PRAGMA database_list")))
            files.insert(row.value(1).toString().toUpper(), row.value(2).toString());
    }
    return files.value(schema.toUpper());
}
