/*
 * Keeps one prepared SQLite statement per SQL text, together with the writes the connection
 * reports for it, and reuses that statement on every call. run, value and insert all go through
 * step. step takes the connection's turns for those writes, binds the values, steps to the end and
 * then resets. The message of a failure is left in m_lastError.
 */
#include "hostsim/usage/KeptStatements.h"

#include "hostsim/sql/SqliteConnection.h"

#include <sqlite3.h>

void KeptStatements::Finalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

KeptStatements::KeptStatements(SqliteConnection &db)
    : m_db(db)
{
}

KeptStatements::~KeptStatements() = default;

const KeptStatements::Statement *KeptStatements::prepared(const QString &sql)
{
    // A cache hit skips preparation. The map owns each statement and finalizes it through
    // Finalizer when this object is destroyed.
    if (const auto kept = m_statements.find(sql); kept != m_statements.end())
        return &kept->second;
    SqliteConnection::Writes writes;
    SqlError failure;
    sqlite3_stmt *statement = m_db.prepareKept(sql, SQLITE_PREPARE_PERSISTENT, &writes, &failure);
    if (!statement) {
        m_lastError = failure.text;
        return nullptr;
    }
    return &m_statements.emplace(sql, Statement{{statement, {}}, writes}).first->second;
}

bool KeptStatements::step(const QString &sql, const QVariantList &bindings, qint64 *first)
{
    *first = -1;
    const Statement *kept = prepared(sql);
    SqlError failure;
    if (!kept || !m_db.takeTurns(kept->writes, &failure)) {
        // When preparing failed, prepared has already stored its own message, so only a failure to
        // take turns is recorded here.
        if (kept)
            m_lastError = failure.text;
        return false;
    }
    sqlite3_stmt *statement = kept->statement.get();
    bool bound = true;
    for (int i = 0; i < bindings.size() && bound; ++i)
        bound = SqliteConnection::bind(statement, i + 1, bindings.at(i));
    int code = bound ? sqlite3_step(statement) : SQLITE_ERROR;
    if (code == SQLITE_ROW)
        *first = sqlite3_column_int64(statement, 0);
    // Later rows are stepped past so that the statement runs to its end; only the first row's
    // first column is kept.
    while (code == SQLITE_ROW)
        code = sqlite3_step(statement);
    if (code != SQLITE_DONE)
        m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db.handle()));
    // Reset and clearing happen on failure too, so the next call starts afresh without the old
    // bindings.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_db.endFinishedTurns();
    return code == SQLITE_DONE;
}

bool KeptStatements::run(const QString &sql, const QVariantList &bindings)
{
    qint64 first = -1;
    return step(sql, bindings, &first);
}

qint64 KeptStatements::value(const QString &sql, const QVariantList &bindings)
{
    qint64 first = -1;
    return step(sql, bindings, &first) ? first : -1;
}

qint64 KeptStatements::insert(const QString &sql, const QVariantList &bindings)
{
    qint64 first = -1;
    return step(sql, bindings, &first) ? sqlite3_last_insert_rowid(m_db.handle()) : -1;
}
