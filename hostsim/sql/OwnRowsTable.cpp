/*
 * Adds an SQLite virtual-table module that shows a connection's user only their own rows of the
 * listed record tables. install() registers the module with the record list and the reader as its
 * shared state, then makes one temp virtual table for each record table. Each table's connect
 * finds its record, reads its columns and declares the same columns. A scan prepares, under the
 * connection's Trusted mode, a select on the real table, filtered by its profile column unless the
 * reader reads the whole table, and the cursor steps that select row by row.
 */
#include "hostsim/sql/OwnRowsTable.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

const char moduleName[] = "HSOWNROWS";

struct Module
{
    SqliteConnection &connection;
    QList<RecordTable> records;
    OwnRowsTable::Reader reader;
};

struct Table : sqlite3_vtab
{
    Module *module = nullptr;
    RecordTable record;
    QStringList columns; // quoted
};

struct Cursor : sqlite3_vtab_cursor
{
    sqlite3_stmt *rows = nullptr;
    bool atEnd = true;
    sqlite3_int64 rowId = 0;
};

Table *tableOf(sqlite3_vtab_cursor *cursor)
{
    return static_cast<Table *>(cursor->pVtab);
}

int fail(char **message, const QString &text)
{
    *message = sqlite3_mprintf("%s", text.toUtf8().constData());
    return SQLITE_ERROR;
}

// The record's columns, as the table is declared; read with a pragma any user may run.
bool readColumns(sqlite3 *db, const RecordTable &record, QStringList *names, QStringList *declared)
{
    const QByteArray sql = QStringLiteral("SELECT name, type FROM pragma_table_info(%1, %2)")
                               .arg(SqlQuoting::literal(record.table), SqlQuoting::literal(record.library))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
        *names << SqlQuoting::identifier(name);
        *declared << SqlQuoting::identifier(name) + u' ' + type;
    }
    sqlite3_finalize(statement);
    return !names->isEmpty();
}

int connect(sqlite3 *db, void *aux, int argc, const char *const *argv, sqlite3_vtab **made, char **message)
{
    auto *module = static_cast<Module *>(aux);
    // argv[3] and argv[4] are the first two module arguments, the library and the table that
    // install() writes into CREATE VIRTUAL TABLE; argv[0] to argv[2] are the module, schema and
    // table names.
    const QString library = argc > 3 ? QString::fromUtf8(argv[3]).trimmed() : QString();
    const QString name = argc > 4 ? QString::fromUtf8(argv[4]).trimmed() : QString();
    const auto record = std::find_if(module->records.cbegin(), module->records.cend(), [&](const RecordTable &each) {
        return each.library == library && each.table == name;
    });
    if (record == module->records.cend())
        return fail(message, QStringLiteral("%1.%2 is no record").arg(library, name));
    auto table = std::make_unique<Table>();
    table->module = module;
    table->record = *record;
    QStringList declared;
    if (!readColumns(db, *record, &table->columns, &declared))
        return fail(message, QStringLiteral("%1.%2 cannot be read").arg(library, name));
    // SQLite ignores the table name given to sqlite3_declare_vtab; only the column list counts.
    const QByteArray definition = QStringLiteral("CREATE TABLE x(%1)").arg(declared.join(QStringLiteral(", "))).toUtf8();
    const int declaredCode = sqlite3_declare_vtab(db, definition.constData());
    if (declaredCode != SQLITE_OK)
        return declaredCode;
    *made = table.release();
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab *, sqlite3_index_info *index)
{
    // No constraint is used and every plan costs the same, so SQLite always scans the whole table
    // and checks the WHERE terms itself.
    index->estimatedCost = 1e6;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab *table)
{
    delete static_cast<Table *>(table);
    return SQLITE_OK;
}

int open(sqlite3_vtab *, sqlite3_vtab_cursor **made)
{
    *made = new Cursor;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor *cursor)
{
    auto *own = static_cast<Cursor *>(cursor);
    sqlite3_finalize(own->rows);
    delete own;
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor *cursor)
{
    auto *own = static_cast<Cursor *>(cursor);
    const int code = sqlite3_step(own->rows);
    own->atEnd = code != SQLITE_ROW;
    // filter sets rowId to 0 and then calls next, so the first row is 1, the second 2, and so on.
    ++own->rowId;
    return code == SQLITE_ROW || code == SQLITE_DONE ? SQLITE_OK : code;
}

// The simulator's own select of the rows the user may read, compiled trusted.
int filter(sqlite3_vtab_cursor *cursor, int, const char *, int, sqlite3_value **)
{
    auto *own = static_cast<Cursor *>(cursor);
    const Table &table = *tableOf(cursor);
    Module &module = *table.module;
    // A reader that reads the whole table sees every row. Otherwise rows match when their profile
    // column, trimmed and upper-cased, equals the user: ' usr1 ' matches user 'USR1'.
    const bool whole = module.reader.readsWhole(table.record);
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(table.columns.join(QStringLiteral(", ")),
                           SqlQuoting::qualified(table.record.library, table.record.table));
    if (!whole)
        sql += QStringLiteral(" WHERE UPPER(TRIM(%1)) = ?").arg(SqlQuoting::identifier(table.record.profileColumn));
    sqlite3_finalize(own->rows);
    own->rows = nullptr;
    {
        const SqliteConnection::Trusted trusted(module.connection);
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(module.connection.handle(), text.constData(), -1, &own->rows, nullptr) != SQLITE_OK)
            return SQLITE_ERROR;
    }
    // The user is normalized the same way as the column. SQLITE_TRANSIENT makes SQLite copy it,
    // because `user` is gone once filter returns.
    const QByteArray user = module.reader.user().trimmed().toUpper().toUtf8();
    if (!whole)
        sqlite3_bind_text(own->rows, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
    own->rowId = 0;
    return next(cursor);
}

int atEnd(sqlite3_vtab_cursor *cursor)
{
    return static_cast<Cursor *>(cursor)->atEnd;
}

int column(sqlite3_vtab_cursor *cursor, sqlite3_context *context, int index)
{
    // The column index carries over unchanged, because the select lists the columns in the order
    // they were declared.
    sqlite3_result_value(context, sqlite3_column_value(static_cast<Cursor *>(cursor)->rows, index));
    return SQLITE_OK;
}

int rowId(sqlite3_vtab_cursor *cursor, sqlite3_int64 *id)
{
    *id = static_cast<Cursor *>(cursor)->rowId;
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    sqlite3_module module{};
    module.xCreate = connect;
    module.xConnect = connect;
    module.xBestIndex = bestIndex;
    module.xDisconnect = disconnect;
    // xCreate and xDestroy reuse xConnect and xDisconnect: the tables keep nothing of their own to
    // make or to remove.
    module.xDestroy = disconnect;
    module.xOpen = open;
    module.xClose = close;
    module.xFilter = filter;
    module.xNext = next;
    module.xEof = atEnd;
    module.xColumn = column;
    module.xRowid = rowId;
    return module;
}

} // namespace

bool OwnRowsTable::install(SqliteConnection &connection, const QList<RecordTable> &records, Reader reader,
                           SqlError *error)
{
    static const sqlite3_module module = makeModule();
    // From here SQLite owns the module state: the lambda deletes it when the module is dropped or
    // the connection closes, and SQLite also calls it when registration fails.
    auto *aux = new Module{connection, records, std::move(reader)};
    if (sqlite3_create_module_v2(connection.handle(), moduleName, &module, aux,
                                 [](void *owned) { delete static_cast<Module *>(owned); })
        != SQLITE_OK) {
        *error = {SQLITE_ERROR, QStringLiteral("module %1 not added").arg(QLatin1String(moduleName))};
        return false;
    }
    const SqliteConnection::Trusted trusted(connection);
    bool made = true;
    // Every record table is tried even after one fails; made ends false when any of them failed.
    for (const RecordTable &record : records) {
        // A library set aside as damaged has nothing to show: its records are missed.
        made = connection.execute(QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING %2(%3, %4)")
                                      .arg(SqlQuoting::identifier(record.table), QLatin1String(moduleName),
                                           record.library, record.table),
                                  error)
            && made;
    }
    return made;
}

QString OwnRowsTable::tempObjectsFilter()
{
    // Matches temp objects whose sql is not a CREATE VIRTUAL TABLE statement, so the tables made
    // here can be filtered out; COALESCE keeps objects whose sql is null.
    return QStringLiteral("COALESCE(sql, '') NOT LIKE 'CREATE VIRTUAL TABLE%'");
}
