#pragma once

#include "hostsim/sql/SqlAuthorizer.h"
#include "hostsim/sql/SqlResult.h"

#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection, used by one thread at a time. A connection is trusted (the
// simulator's own work: initializing, maintaining its tables) until it is confined
// to what a host user may do through SQL (see SqlAuthorizer); sessions confine theirs.
class SqliteConnection
{
public:
    SqliteConnection();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens an existing database file, or ":memory:"; waits for locks up to
    // `busyTimeoutMs`. Files are never created by an open, nor by an attach. Every
    // connection is defensive and trusts no schema: views, triggers and defaults in a
    // file call only functions marked harmless.
    bool open(const QString &path, SqlError *error, int busyTimeoutMs = 10000);
    // Opens the database file, making it (readable by its owner only) when missing.
    bool create(const QString &path, SqlError *error);
    bool attach(const QString &path, const QString &schema, SqlError *error);
    void close();

    // From now on the connection does only what a host user may do through SQL, and,
    // given `objects` (which must outlive the connection), only to the objects that
    // user may use.
    void confine(const ObjectAccess *objects = nullptr);
    // The library objects its statements created and dropped since the last call.
    void takeDefinitions(QList<SqlAuthorizer::Object> *created, QList<SqlAuthorizer::Object> *dropped);
    // Lifts the confinement while it lives, for the simulator's own statements on a
    // confined connection.
    class Trusted
    {
    public:
        explicit Trusted(SqliteConnection &connection);
        ~Trusted();
        Trusted(const Trusted &) = delete;
        Trusted &operator=(const Trusted &) = delete;

    private:
        SqliteConnection &m_connection;
    };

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

    // Binds one value to a prepared statement's parameter (from 1).
    static bool bind(sqlite3_stmt *statement, int index, const QVariant &value);

    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

private:
    SqlError lastError() const;

    sqlite3 *m_db = nullptr;
    std::unique_ptr<SqlAuthorizer> m_authorizer;
};
