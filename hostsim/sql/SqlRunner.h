#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlResult.h"
#include "hostsim/sql/SqliteConnection.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class SqlHost;
class Job;
class StatementObserver;

// The SQL of one session: its own connection (QTEMP plus every library) and its
// own transaction. A failing statement leaves the connection and any open
// transaction as they were before it, whatever its conflict clause, upsert or
// triggers did on the way (see SqliteConnection::runAtomic).
class SqlRunner
{
public:
    enum class Commit {
        InTransaction, // changes wait for a COMMIT; the session's end rolls them back
        EachStatement, // changes are committed at once (unless a transaction is open)
    };
    // A statement running longer is ended, as a host query time limit would end it;
    // a job's own query time limit (CHGQRYA QRYTIMLMT) ends its statements sooner.
    static constexpr int TimeLimitSeconds = int(SqliteConnection::TimeLimit.count());

    using CommandHook = std::function<bool(const QString &command, HostMessage *error)>;

    // The SQL of `job`, which keeps its statement and row counts and its attributes.
    SqlRunner(SqlHost &host, Job &job);
    ~SqlRunner();

    bool open(HostMessage *error);
    // Rolls back what was not committed and lets go of the libraries, so that the
    // job's locks end with the job.
    void close();
    // Ends the statement now running, from any thread.
    void cancel() { m_cancelled = true; }
    // Asked a few times a second while a statement runs: false ends it (its client has gone).
    void setStillWanted(std::function<bool()> stillWanted) { m_stillWanted = std::move(stillWanted); }
    // Whether the job's client still waits for its work (true when nobody can tell).
    bool stillWanted() const { return !m_stillWanted || m_stillWanted(); }
    bool isOpen() const { return m_open; }
    // CALL QCMDEXC('command', length) runs a host command through this hook.
    void setCommandHook(CommandHook hook) { m_commandHook = std::move(hook); }
    // From now on `observer` sees every statement run too; none by default.
    void addObserver(StatementObserver *observer) { m_observers.push_back(observer); }
    QString toSqlite(const QString &statement) const { return m_adapter->toSqlite(statement); }

    // Runs one statement; a query's rows (at most rowLimit when above 0) go to
    // `sink` as they are read.
    bool run(const QString &statement, Commit commit, int rowLimit, const RowSink &sink, HostMessage *error);

    // What a host command's own work defined on the job's connection, with the job's
    // authority: owned, forgotten and told once committed, as the job's statements'
    // definitions are; nothing of a command that failed.
    void commandDefined(bool ran);

    QStringList libraries() const { return m_libraries; }
    // A library made since the session opened (CRTLIB) joins the end of its library
    // list, unless a transaction is open: done before each statement runs, and before
    // one is read for its estimate, so that both see the same libraries.
    void attachNewLibraries();
    // How many statements that define objects (QTEMP's too, committed or not) the job
    // ran: what was read of its schema holds while this stays the same, the host's
    // definitions too.
    quint64 definitionsRun() const { return m_definitionsRun; }
    // The user the job's SQL runs as (see HostAuthority).
    QString user() const { return m_user; }
    // From now on the job's SQL runs with `user`'s authority (a proxy profile for one
    // request); the open connection is confined anew.
    void setUser(const QString &user);
    SqliteConnection &connection() { return m_connection; }
    SqlHost &context() const { return m_context; }
    Job &job() const { return m_job; }

private:
    // Runs the statement through the observers from the `observer`th on.
    bool runObserved(size_t observer, const QString &statement, Commit commit, int rowLimit, const RowSink &sink,
                     HostMessage *error);
    bool runStatement(const QString &statement, Commit commit, int rowLimit, const RowSink &sink, HostMessage *error);
    bool runCounted(const QString &statement, Commit commit, int rowLimit, const RowSink &sink, qint64 *rows,
                    HostMessage *error);
    bool runCall(const QString &statement, HostMessage *error);
    bool endTransaction(const QString &verb, HostMessage *error);
    // The refusal of the rows the open transaction wrote, by their tables' rules.
    std::optional<HostMessage> refusedRows();
    bool interrupted();
    int timeLimitSeconds() const;
    void noteTempObjects();
    bool refuseWaitingLibrary(const QString &statement, HostMessage *error) const;
    SqliteConnection::Outcome runAdapted(const QString &statement, Commit commit, const RowSink &sink,
                                         HostMessage *error);
    HostMessage failureOf(const QString &statement, const SqlError &failure) const;
    void tellDefinitions();
    // Whether the statement defined anything.
    bool noteDefinitions(const QString &statement, bool ran);
    void tellPrivileges();
    void settleOwnership(bool committed);
    void noteRows(SqliteConnection::Outcome outcome);
    static void rowChanging(void *runner, sqlite3 *db, int operation, const char *library, const char *table,
                            qint64 before, qint64 after);

    SqlHost &m_context;
    Job &m_job;
    QString m_user;
    // What the job's user may use; outlives the connection that asks it.
    std::unique_ptr<ObjectAccess> m_access;
    SqliteConnection m_connection;
    QStringList m_libraries;
    int m_libraryGeneration = 0;
    std::unique_ptr<SqlAdapter> m_adapter;
    CommandHook m_commandHook;
    std::vector<StatementObserver *> m_observers;
    bool m_open = false;
    bool m_definitionsPending = false; // a definition ran since the observers were told
    quint64 m_definitionsRun = 0;
    bool m_privilegesPending = false;  // the product privileges changed since the authority was told
    // Objects made and dropped in the open transaction: owned or forgotten at COMMIT.
    QList<SqlAuthorizer::Object> m_created;
    QList<SqlAuthorizer::Object> m_dropped;
    QList<std::pair<SqlAuthorizer::Object, QString>> m_renamed; // and its new name
    // Objects the statements since the observers were last told made, dropped or altered.
    QList<SqlAuthorizer::Object> m_defined;
    // Rows of the tables whose writers are kept, written (true) or deleted (false): by
    // the statement running, and by the open transaction once the statement ran.
    using RowChanges = QHash<std::pair<QString, QString>, QHash<qint64, bool>>;
    RowChanges m_statementRows;
    RowChanges m_changedRows;
    std::atomic<bool> m_cancelled{false};
    std::function<bool()> m_stillWanted;
    std::chrono::steady_clock::time_point m_nextWantedCheck;
};
