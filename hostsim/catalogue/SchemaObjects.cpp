#include "hostsim/catalogue/SchemaObjects.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QStringList>

namespace {

// The rows the catalogue describes: no trigger, nothing of SQLite's own.
const QString described = QStringLiteral("type IN ('table', 'view', 'index') AND sql IS NOT NULL");

QString schemaTable(const QString &schema)
{
    return SqlQuoting::identifier(schema) + QStringLiteral(".sqlite_master");
}

} // namespace

bool SchemaObjects::objectsOf(SqliteConnection &db, const QString &library, const QString &schema,
                              const QString &name, QList<Object> *objects, SqlError *error)
{
    const int expected = countObjects(db, schema, name);
    const std::lock_guard lock(m_mutex);
    Places &places = m_libraries[library];
    QList<Object> found;
    if (!catchUp(db, schema, &places, error) || !readRows(db, schema, name, &places, &found, error))
        return false;
    if (found.size() != expected) {
        places = {};
        found.clear();
        if (!catchUp(db, schema, &places, error) || !readRows(db, schema, name, &places, &found, error))
            return false;
    }
    *objects << found;
    return true;
}

// Reads the rows added since the last read. Rows dropped at the end of the table let
// the next ones take their places again, so the reading starts no later than where
// the table ends now.
bool SchemaObjects::catchUp(SqliteConnection &db, const QString &schema, Places *places, SqlError *error)
{
    ResultTable end;
    if (!db.run(QStringLiteral("SELECT max(rowid) FROM %1").arg(schemaTable(schema)), {}, &end, error))
        return false;
    places->last = qMin(places->last, end.rows.value(0).value(0).toLongLong());
    ResultTable rows;
    if (!db.run(QStringLiteral("SELECT rowid, name, tbl_name FROM %1 WHERE rowid > ? AND %2")
                    .arg(schemaTable(schema), described),
                {places->last}, &rows, error))
        return false;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        const qint64 rowid = row.at(0).toLongLong();
        const QString name = row.at(1).toString().toUpper();
        const QString table = row.at(2).toString().toUpper();
        places->rows[name] << rowid;
        if (table != name)
            places->rows[table] << rowid;
        places->last = qMax(places->last, rowid);
    }
    return true;
}

// The rows kept under the name that still are of that name; the others are forgotten
// under it.
bool SchemaObjects::readRows(SqliteConnection &db, const QString &schema, const QString &name, Places *places,
                             QList<Object> *objects, SqlError *error)
{
    const QString key = name.toUpper();
    const QList<qint64> kept = places->rows.value(key);
    if (kept.isEmpty())
        return true;
    QVariantList bindings{name};
    QStringList marks;
    for (const qint64 rowid : kept) {
        bindings << rowid;
        marks << QStringLiteral("?");
    }
    ResultTable rows;
    // ?1 comes first: the marks after it number on from it.
    if (!db.run(QStringLiteral("SELECT rowid, type, name, tbl_name, sql FROM %1 "
                               "WHERE (name = ?1 COLLATE NOCASE OR tbl_name = ?1 COLLATE NOCASE) AND rowid IN (%2) "
                               "AND %3 AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                    .arg(schemaTable(schema), marks.join(u','), described),
                bindings, &rows, error))
        return false;
    QList<qint64> still;
    for (const QVariantList &row : std::as_const(rows.rows)) {
        still << row.at(0).toLongLong();
        *objects << Object{row.at(1).toString(), row.at(2).toString(), row.at(3).toString(), row.at(4).toString()};
    }
    if (still.isEmpty())
        places->rows.remove(key);
    else
        places->rows.insert(key, still);
    return true;
}

// How many objects the name has, from SQLite's schema in memory through its hashed
// look-ups: the table or view so named, the indexes made over it, or else the index
// so named (tables and indexes share their names). -1 when it cannot tell: a view
// that no longer reads (its table is gone) has its rows read afresh.
int SchemaObjects::countObjects(SqliteConnection &db, const QString &schema, const QString &name)
{
    ResultTable rows;
    SqlError error;
    if (!db.run(QStringLiteral("SELECT CASE WHEN ?1 LIKE 'sqlite\\_%' ESCAPE '\\' THEN 0 ELSE "
                               "EXISTS (SELECT 1 FROM pragma_table_info(?1, ?2)) "
                               "+ (SELECT count(*) FROM pragma_index_list(?1, ?2) WHERE origin = 'c') "
                               "+ (NOT EXISTS (SELECT 1 FROM pragma_table_info(?1, ?2)) "
                               "   AND EXISTS (SELECT 1 FROM pragma_index_info(?1, ?2))) END"),
                {name, schema}, &rows, &error))
        return -1;
    return rows.rows.value(0).value(0).toInt();
}
