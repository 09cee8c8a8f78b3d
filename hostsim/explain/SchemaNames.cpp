/*
 * Finds which library of a job holds a name, and a view's definition, for one explain, keeping
 * results in a SchemaCache. A table is found in one library at a time through SQLite's
 * column-metadata call, with no statement run. Views of all libraries are read by one query the
 * first time a name is not a table, keyed by library and upper-cased name. libraryOf keeps misses
 * as empty strings too. Without a given cache, m_own is used, and what was found ends with the
 * object.
 */
#include "hostsim/explain/SchemaNames.h"

#include "hostsim/explain/TableStatistics.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <sqlite3.h>

namespace {

QString viewKey(const QString &library, const QString &name)
{
    // The library is kept as given and the name upper-cased, e.g. ("APP", "orders") gives
    // "APP.ORDERS".
    return library + u'.' + name.toUpper();
}

} // namespace

SchemaNames::SchemaNames(SqliteConnection &connection, QStringList order, SchemaCache *cache)
    : m_connection(connection)
    , m_order(std::move(order))
    , m_cache(cache ? *cache : m_own)
{
}

QString SchemaNames::libraryOf(const QString &name)
{
    const auto known = m_cache.libraries.constFind(name);
    // A cached empty string means the lookup already found nothing, and it is returned without
    // searching again.
    if (known != m_cache.libraries.constEnd())
        return *known;
    QString found;
    for (const QString &library : std::as_const(m_order)) {
        if (holdsTable(library, name)) {
            found = library;
            break;
        }
    }
    // Tables are searched in every library before any view, so a table in a later library wins
    // over a view in an earlier one.
    if (found.isEmpty()) {
        readViews();
        for (const QString &library : std::as_const(m_order)) {
            if (m_cache.views->contains(viewKey(library, name))) {
                found = library;
                break;
            }
        }
    }
    m_cache.libraries.insert(name, found);
    return found;
}

QString SchemaNames::viewOf(const TableRef &object)
{
    // A table shadows a view with the same library and name.
    if (holdsTable(object.library, object.file))
        return QString();
    readViews();
    return m_cache.views->value(viewKey(object.library, object.file));
}

// SQLite finds a table of the schema in memory without a statement (but no view).
bool SchemaNames::holdsTable(const QString &library, const QString &name) const
{
    // With no column name, the call only checks that the table exists in that schema, returning
    // SQLITE_OK when it does.
    return sqlite3_table_column_metadata(m_connection.handle(), TableStatistics::schemaOf(library).toUtf8().constData(),
                                         name.toUtf8().constData(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr)
           == SQLITE_OK;
}

void SchemaNames::readViews()
{
    if (m_cache.views)
        return;
    // The map is created before the query, so a failed read leaves it empty instead of being
    // retried at every name. Errors are ignored.
    m_cache.views.emplace();
    QStringList parts;
    for (const QString &library : std::as_const(m_order))
        parts << QStringLiteral("SELECT %1, name, sql FROM %2.sqlite_schema WHERE type = 'view'")
                     .arg(SqlQuoting::literal(library), SqlQuoting::identifier(TableStatistics::schemaOf(library)));
    // The optimizer's own look at the schema, not the user's SQL.
    const SqliteConnection::Trusted trusted(m_connection);
    ResultTable rows;
    SqlError ignored;
    // One UNION ALL statement covers all libraries. The first column is the library as a literal,
    // not its SQLite schema name, so the keys match viewKey's.
    m_connection.run(parts.join(QStringLiteral(" UNION ALL ")), {}, &rows, &ignored);
    for (const QVariantList &row : std::as_const(rows.rows))
        m_cache.views->insert(viewKey(row.value(0).toString(), row.value(1).toString()), row.value(2).toString());
}
