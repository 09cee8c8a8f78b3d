#include "hostsim/explain/TableStatistics.h"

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
    return table.library + u'.' + table.file;
}

bool isConstraintIndex(const QString &sqliteName)
{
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

TableStatistics::TableStatistics(SqliteConnection &connection, TableCounts *kept)
    : m_connection(connection)
    , m_kept(kept)
{
}

QString TableStatistics::schemaOf(const QString &library)
{
    return library == QLatin1String("QTEMP") ? QStringLiteral("temp") : library;
}

QList<QVariantList> TableStatistics::rows(const QString &sql)
{
    // The optimizer's own look at the tables, not the user's SQL.
    const SqliteConnection::Trusted trusted(m_connection);
    ResultTable result;
    SqlError ignored;
    m_connection.run(sql, {}, &result, &ignored);
    return result.rows;
}

QStringList TableStatistics::columns(const TableRef &table)
{
    const auto found = m_columns.constFind(key(table));
    if (found != m_columns.constEnd())
        return *found;
    QStringList names;
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA %1.table_info(%2)")
                                            .arg(SqlQuoting::identifier(schemaOf(table.library)), SqlQuoting::identifier(table.file))))
        names << row.value(1).toString().toUpper();
    m_columns.insert(key(table), names);
    return names;
}

qint64 TableStatistics::rowCount(const TableRef &table)
{
    const auto found = m_counts.constFind(key(table));
    if (found != m_counts.constEnd())
        return *found;
    const qint64 count = counted(table, table.file, [&] {
        const QList<QVariantList> result = rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qualified(table)));
        return result.isEmpty() ? qint64(0) : result.first().value(0).toLongLong();
    });
    m_counts.insert(key(table), count);
    return count;
}

QList<IndexInfo> TableStatistics::indexes(const TableRef &table)
{
    QList<IndexInfo> list;
    for (const QVariantList &row : rows(QStringLiteral("PRAGMA %1.index_list(%2)")
                                            .arg(SqlQuoting::identifier(schemaOf(table.library)), SqlQuoting::identifier(table.file)))) {
        const QString name = row.value(1).toString();
        m_partialIndex = m_partialIndex || row.value(4).toInt() == 1;
        if (!isConstraintIndex(name))
            list << readIndex(table, name, name.toUpper());
    }
    std::sort(list.begin(), list.end(), [](const IndexInfo &a, const IndexInfo &b) { return a.name < b.name; });
    return list;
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
    const QString cacheKey = key(table) + u':' + keys.join(u',');
    const auto found = m_rowsPerKey.constFind(cacheKey);
    if (found != m_rowsPerKey.constEnd())
        return *found;
    const qint64 distinct = counted(table, table.file + u':' + keys.join(u','), [&] {
        QStringList names;
        for (const QString &column : keys)
            names << SqlQuoting::identifier(column);
        const QList<QVariantList> result = rows(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2)")
                                                    .arg(names.join(u','), qualified(table)));
        return result.isEmpty() ? qint64(0) : result.first().value(0).toLongLong();
    });
    const double perKey = distinct > 0 ? std::max(1.0, double(rowCount(table)) / double(distinct)) : 1.0;
    m_rowsPerKey.insert(cacheKey, perKey);
    return perKey;
}

qint64 TableStatistics::counted(const TableRef &table, const QString &key, const std::function<qint64()> &count)
{
    if (!m_kept || m_connection.inTransaction()) {
        m_unkept = true;
        return count();
    }
    const QString file = fileOf(schemaOf(table.library));
    TableCounts::Epoch epoch = 0;
    const qint64 value = m_kept->value(file, key, count, &epoch);
    // Two epochs of one file: it changed between two counts of this statement.
    if (epoch == 0 || m_stamps.value(file, epoch) != epoch)
        m_unkept = true;
    m_stamps.insert(file, epoch);
    return value;
}

std::optional<TableStatistics::Stamps> TableStatistics::keptStamps() const
{
    if (m_unkept)
        return std::nullopt;
    return m_stamps;
}

QString TableStatistics::fileOf(const QString &schema)
{
    if (m_files.isEmpty()) {
        for (const QVariantList &row : rows(QStringLiteral("PRAGMA database_list")))
            m_files.insert(row.value(1).toString().toUpper(), row.value(2).toString());
    }
    return m_files.value(schema.toUpper());
}
