#pragma once

#include "hostsim/SqlResult.h"

#include <QVariantList>

#include <functional>

struct sqlite3;

// One SQLite connection, used by one thread at a time.
class SqliteConnection
{
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens (and creates) a database file, or ":memory:"; waits for locks up to
    // `busyTimeoutMs`.
    bool open(const QString &path, SqlError *error, int busyTimeoutMs = 10000);
    bool attach(const QString &path, const QString &schema, SqlError *error);
    void close();

    // Runs a script of statements without results.
    bool execute(const QString &sql, SqlError *error = nullptr);
    // Runs one statement with positional bindings; rows beyond `rowLimit` (when
    // above 0) are not read.
    bool run(const QString &sql, const QVariantList &bindings, ResultTable *result,
             SqlError *error, int rowLimit = 0);
    // Runs one statement, handing its rows to `sink` one at a time.
    bool run(const QString &sql, const QVariantList &bindings, const RowSink &sink, SqlError *error);

    // Runs one statement `count` times, prepared once, with the bindings of each row.
    bool runBatch(const QString &sql, int count, const std::function<QVariantList(int row)> &bindings,
                  SqlError *error);

    // Opens `path`, runs one statement, closes: for work that must not join any
    // session's transaction.
    static bool runOnce(const QString &path, const QString &sql, const QVariantList &bindings,
                        ResultTable *result, SqlError *error);

    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

private:
    SqlError lastError() const;

    sqlite3 *m_db = nullptr;
};
