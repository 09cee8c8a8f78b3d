#pragma once

#include "hostsim/sql/LibraryWriteQueue.h"
#include "hostsim/sql/SqlAuthorizer.h"
#include "hostsim/sql/SqlResult.h"

#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection, used by one thread at a time. A connection is trusted (the
// simulator's own work: initializing, maintaining its tables) until it is confined
// to what a host user may do through SQL (see SqlAuthorizer); sessions confine theirs.
// A statement that writes a library file first takes its turn at that file (see
// LibraryWriteQueue), and keeps it until the connection's transaction ends. Every
// statement, whoever runs it and however it is stepped, has its own time limit from
// the moment it starts running: past it, it ends as interrupted (SQL0666).
class SqliteConnection
{
public:
    // What a statement may take unless its connection is told otherwise.
    static constexpr std::chrono::seconds TimeLimit{120};

    SqliteConnection();
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens an existing database file, or ":memory:"; waits for locks, and for its
    // turn to write, up to `busyTimeoutMs` unless told to wait otherwise. Files are never created by an open, nor by an attach. Every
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
    void takeDefinitions(QList<SqlAuthorizer::Object> *created, QList<SqlAuthorizer::Object> *dropped,
                         QList<SqlAuthorizer::Object> *altered);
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
        bool m_wasTrusted = false; // scopes nest: the outer one stays trusted
    };

    // Runs a script of statements without results.
    bool execute(const QString &sql, SqlError *error = nullptr);
    // Runs one statement with positional bindings; rows beyond `rowLimit` (when
    // above 0) are not read.
    bool run(const QString &sql, const QVariantList &bindings, ResultTable *result,
             SqlError *error, int rowLimit = 0);
    // Runs one statement, handing its rows to `sink` one at a time.
    bool run(const QString &sql, const QVariantList &bindings, const RowSink &sink, SqlError *error);

    // What a statement run as one unit (runAtomic) left behind.
    enum class Outcome {
        Ran,               // it ran whole
        Undone,            // it failed and changed nothing
        TransactionUndone, // it failed and took the open transaction back with it (a ROLLBACK
                           // conflict clause, an interruption, a full disk)
        Uncertain,         // it failed and what it had changed could not be taken back
    };
    // Runs one statement as run() does, as one unit: a statement that writes runs under a
    // savepoint of its own, and one that fails is rolled back to it, whatever its conflict
    // clause (OR FAIL keeps the rows changed before the failure), upsert or triggers did
    // on the way. With `openTransaction` a statement that writes opens a transaction
    // first when none is open, and leaves it open; without, it is committed at once
    // unless a transaction is open.
    Outcome runAtomic(const QString &sql, const RowSink &sink, bool openTransaction, SqlError *error);

    // Runs the simulator's work of several statements as one unit, under a savepoint:
    // when `work` fails, what it changed on this connection is rolled back. Committed
    // at once unless a transaction is open.
    bool allOrNothing(const std::function<bool()> &work, SqlError *error);

    // Runs one statement `count` times, prepared once, with the bindings of each row.
    bool runBatch(const QString &sql, int count, const std::function<QVariantList(int row)> &bindings,
                  SqlError *error);

    // Opens `path`, runs one statement, closes: for work that must not join any
    // session's transaction.
    static bool runOnce(const QString &path, const QString &sql, const QVariantList &bindings,
                        ResultTable *result, SqlError *error);

    // Binds one value to a prepared statement's parameter (from 1).
    static bool bind(sqlite3_stmt *statement, int index, const QVariant &value);

    // A library file a statement writes, under its schema name on this connection.
    struct Written
    {
        QString file;
        QByteArray schema;
    };
    using Writes = QList<Written>;

    // From now on the connection waits for its turns to write as `wait` does, and
    // keeps them as `holder` does.
    void setTurnWait(LibraryWriteQueue::Wait wait, LibraryWriteQueue::Holder holder = LibraryWriteQueue::Holder::Job)
    {
        m_turnWait = std::move(wait);
        m_turnHolder = holder;
    }
    // From now on it waits for locks and turns up to `milliseconds` (see open).
    void setBusyTimeout(int milliseconds);
    // For callers that keep a statement and step it themselves: prepares it (SQLite's
    // `flags`), with the library files it writes in `writes`; before each run they take
    // the turns at those files, and after it (once the statement is reset) let go of
    // those no transaction writes any more.
    sqlite3_stmt *prepareKept(const QString &sql, unsigned flags, Writes *writes, SqlError *error);
    // The same for a text already in UTF-8, as SQLite reads it.
    sqlite3_stmt *prepareKept(QByteArrayView utf8, unsigned flags, Writes *writes, SqlError *error);
    bool takeTurns(const Writes &writes, SqlError *error);
    void endFinishedTurns();
    // SQLite keeps one authorizer per connection: code that sets its own for a while
    // puts the connection's back with this.
    void restoreAuthorizer();

    // A table the statement last prepared reads or writes (through a view or a
    // trigger too), under its schema name on this connection.
    struct Named
    {
        QByteArray schema;
        QByteArray table;
    };
    // Those tables, each once; SQLite's own tables are not among them.
    const QList<Named> &lastPreparedTables() const { return m_named; }

    // Each statement started from now on may run `limit`.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    // Asked a few times a second while a statement runs: true ends it as interrupted.
    void setInterruption(std::function<bool()> interrupted) { m_interrupted = std::move(interrupted); }
    // SQLite keeps one progress handler per connection: code that sets its own for a
    // while puts the connection's back with this.
    void restoreProgressHandler();

    bool inTransaction() const;
    sqlite3 *handle() const { return m_db; }

private:
    SqlError lastError() const;
    // SQLite's authorizer callback: notes which databases a statement writes, then
    // asks the confinement, when there is one.
    static int authorize(void *self, int action, const char *first, const char *second, const char *schema,
                         const char *trigger);
    // SQLite's statement trace: a statement (not a trigger of it) starts running.
    static int statementStarts(unsigned event, void *self, void *statement, void *text);
    static int checkProgress(void *self);
    bool prepare(const char *text, int size, unsigned flags, sqlite3_stmt **statement, const char **tail,
                 SqlError *error);
    // Told of the prepared statement before it takes its turns and runs; false ends it unrun.
    using Starting = std::function<bool(sqlite3_stmt *statement, SqlError *error)>;
    bool runStatement(const QString &sql, const QVariantList &bindings, const RowSink &sink, const Starting &starting,
                      SqlError *error);
    // Runs a statement of the connection's own (a savepoint's), leaving what the
    // statement last prepared noted as it was.
    bool executeOwn(const char *sql, SqlError *error);
    Outcome undoStatement(bool transactionWasOpen);
    Writes writtenFiles(sqlite3_stmt *statement) const;
    // The statement last prepared makes no object that is there already.
    void forgetExistingObjects();
    void noteTable(int action, const char *table, const char *schema);
    void endTurns();

    sqlite3 *m_db = nullptr;
    std::unique_ptr<SqlAuthorizer> m_authorizer;
    QList<QByteArray> m_writing;  // the schemas the statement last prepared writes
    QList<Named> m_named;         // the tables it reads or writes
    bool m_beginning = false;     // it begins a transaction
    Writes m_turns;               // the files whose turn the connection holds
    bool m_turnsToldOpen = false; // the queue knows each of them is kept past its statement
    LibraryWriteQueue::Wait m_turnWait;
    LibraryWriteQueue::Holder m_turnHolder = LibraryWriteQueue::Holder::Job;
    std::chrono::milliseconds m_timeLimit = TimeLimit;
    std::chrono::steady_clock::time_point m_deadline;
    std::function<bool()> m_interrupted;
};
