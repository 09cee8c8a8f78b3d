#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class RegistryFileLocks;
struct sqlite3;
struct sqlite3_stmt;

// The SQLite connection behind Registry. Each thread keeps one connection to the
// store, opened on first use, with its statements prepared once, so that a Registry
// object costs nothing to make and a read is a few indexed look-ups. WAL and a busy
// timeout let the suite's programs read and write the one file at the same time; no
// connection ever deletes the WAL files, which another program may hold open, and
// locks of the process's own (RegistryFileLocks) keep other programs from doing so
// whatever else in this process opens the files.
class RegistryStore
{
public:
    // The calling thread's connection to the store at `path`, creating the store when
    // it is missing; nullptr with `error` set when it cannot be opened, and `damaged`
    // set when that is because the file is damaged.
    static RegistryStore *forThread(const QString &path, QString *error, bool *damaged = nullptr);

    // Closes the calling thread's connection; the next use opens the store again.
    static void closeForThread();

    ~RegistryStore();
    RegistryStore(const RegistryStore &) = delete;
    RegistryStore &operator=(const RegistryStore &) = delete;

    const QString &path() const { return m_path; }
    // False with `error` set when this process may not write the store.
    bool checkWritable(QString *error);
    // Reads the whole store; false with `error` set when it is damaged or unreadable.
    bool checkSound(QString *error);
    // Whether the last failure came from a damaged file.
    bool isDamaged() const;
    // What the user reads about a damaged store, with how to start afresh.
    static QString damagedText(const QString &path, const QString &reason);

    // Runs `body` as one write transaction: committed when it returns true, rolled
    // back otherwise.
    bool transaction(const std::function<bool()> &body);

    // The last failure of the store: SQLite's text and extended code.
    QString errorText() const;
    int errorCode() const;
    qint64 changes() const;

    // One run of a statement prepared once per connection. Parameters are bound in
    // order; the statement is reset when the query ends.
    class Query
    {
    public:
        Query(RegistryStore &store, const char *sql);
        ~Query();
        Query(const Query &) = delete;
        Query &operator=(const Query &) = delete;

        Query &bind(qint64 value);
        Query &bind(const QString &text);
        Query &bindBlob(const QByteArray &bytes);

        // Steps to the next row; false at the end or on failure (see ok()).
        bool next();
        // Runs the statement to its end; true without failure.
        bool exec();
        bool ok() const { return m_ok; }

        qint64 integer(int column) const;
        QString text(int column) const;
        QByteArray blob(int column) const;

    private:
        bool check(int resultCode);

        RegistryStore &m_store;
        sqlite3_stmt *m_statement;
        int m_index = 0;
        bool m_ok;
    };

private:
    RegistryStore(const QString &path, sqlite3 *db);
    bool execute(const char *sql);
    bool prepareSchema();
    std::optional<qint64> schemaVersion();
    bool isWal();
    sqlite3_stmt *statement(const char *sql);
    void noteError();

    QString m_path;
    std::shared_ptr<RegistryFileLocks> m_locks;
    sqlite3 *m_db;
    QString m_errorText;
    int m_errorCode = 0;
    std::unordered_map<const char *, sqlite3_stmt *> m_statements;
};
