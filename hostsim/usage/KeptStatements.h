#pragma once

#include "hostsim/sql/SqliteConnection.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <unordered_map>

struct sqlite3_stmt;

// Statements prepared once on a connection and run again with new bindings. The
// collector writes for every statement a session runs, and preparing its writes (the
// triggers they fire with them) costs more than running them. SQLite prepares a kept
// statement again by itself when the schema changes.
class KeptStatements
{
public:
    explicit KeptStatements(SqliteConnection &db);
    ~KeptStatements();
    KeptStatements(const KeptStatements &) = delete;
    KeptStatements &operator=(const KeptStatements &) = delete;

    // Runs `sql` to its end with `bindings`; false when it fails.
    bool run(const QString &sql, const QVariantList &bindings = {});
    // Runs `sql` to its end: the first column of its first row; -1 when it gives no
    // row or fails.
    qint64 value(const QString &sql, const QVariantList &bindings = {});
    // Runs an INSERT to its end: the rowid of the row it inserted; -1 when it fails.
    // Cheaper than RETURNING, which SQLite keeps in a table of its own for each run.
    qint64 insert(const QString &sql, const QVariantList &bindings);
    // SQLite's message for the last statement that failed.
    QString lastError() const { return m_lastError; }

private:
    struct Finalizer
    {
        void operator()(sqlite3_stmt *statement) const;
    };
    struct Statement
    {
        std::unique_ptr<sqlite3_stmt, Finalizer> statement;
        SqliteConnection::Writes writes;
    };

    const Statement *prepared(const QString &sql);
    // Steps the statement to its end and resets it: its first value (-1 without a row)
    // is put in `first`; false when it fails.
    bool step(const QString &sql, const QVariantList &bindings, qint64 *first);

    SqliteConnection &m_db;
    std::unordered_map<QString, Statement> m_statements;
    QString m_lastError;
};
