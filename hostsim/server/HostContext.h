#pragma once

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandRegistry.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/server/BoundedLog.h"
#include "hostsim/server/HeldRowBudget.h"
#include "hostsim/server/HostSettings.h"
#include "hostsim/server/ProgramRegistry.h"
#include "hostsim/server/ReceivedCall.h"
#include "hostsim/server/RequestGuard.h"
#include "hostsim/server/ScriptGuard.h"
#include "hostsim/server/SessionObserver.h"
#include "hostsim/sql/ProcedureRegistry.h"
#include "hostsim/sql/SqlHost.h"
#include "hostsim/sql/TableCounts.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/SignOnThrottle.h"
#include "hostsim/users/UnwrittenSignOns.h"

#include <QDateTime>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class BackgroundWriter;
class DefinitionObserver;
class RecordWriter;
class JobQueue;
class SqliteConnection;

// What every session of one simulator shares: its storage, its settings, the
// registries and observers that the features (the core's own first) fill before it
// serves, the active jobs and the observation logs. It installs nothing itself.
// Thread-safe once it serves.
class HostContext : public SqlHost
{
public:
    HostContext(const QString &dataDir, const HostSettings &settings = {});
    ~HostContext() override;
    HostContext(const HostContext &) = delete;
    HostContext &operator=(const HostContext &) = delete;

    const HostStorage &storage() const { return m_storage; }
    const HostSettings &settings() const { return m_settings; }
    // What all selects hold at once of rows they send when they end.
    HeldRowBudget &heldRows() { return m_heldRows; }
    // How long each sign-on waits before its password is checked.
    SignOnThrottle &signOnThrottle() { return m_signOnThrottle; }
    // Sign-on counts waiting for room on the disk (see UserStore::signOn).
    UnwrittenSignOns &unwrittenSignOns() { return m_unwrittenSignOns; }
    // Who may do what: owners, grants, special authorities and the product privileges
    // that guard the product's tables (features add their guards when they install).
    HostAuthority &authority() { return m_authority; }
    const HostAuthority &authority() const { return m_authority; }

    // Registries: host programs by name, host commands, SQL procedures, batch job queues.
    ProgramRegistry &programs() { return m_programs; }
    CommandRegistry &hostCommands() { return m_hostCommands; }
    const CommandRegistry &hostCommands() const { return m_hostCommands; }
    ProcedureRegistry &procedures() { return m_procedures; }
    const ProcedureRegistry &procedures() const override { return m_procedures; }
    std::unique_ptr<ObjectAccess> accessFor(const QString &user) const override;
    void objectCreated(const QString &user, const QString &library, const QString &object) override;
    void objectDropped(const QString &library, const QString &object) override;
    void objectRenamed(const QString &library, const QString &object, const QString &newName) override;
    void privilegesChanged() override;
    int longestWaitSeconds() const override { return m_settings.longestWaitSeconds; }
    TableCounts &tableCounts() const override { return m_tableCounts; }
    bool keepsRowWriters(const QString &library, const QString &table) const override;
    void rowsChanged(const QString &user, const QString &library, const QString &table,
                     const QHash<qint64, bool> &rows) override;
    std::optional<HostMessage> refusedRows(SqliteConnection &connection, const QString &writer, const QString &library,
                                           const QString &table, const QList<qint64> &rows) const override
    {
        return m_authority.refusedRows(connection, writer, library, table, rows);
    }
    QList<RecordTable> recordTables() const override { return m_authority.recordTables(); }
    void addJobQueue(std::shared_ptr<const JobQueue> queue);
    const std::vector<std::shared_ptr<const JobQueue>> &jobQueues() const { return m_jobQueues; }
    // SQL functions that every connection the storage opens for a session gets.
    void addSqlFunctions(const HostStorage::Functions &add) { m_storage.addFunctions(add); }

    // Observers: each session makes one of every registered factory; definitions are
    // told to every definition observer.
    void addSessionObserver(SessionObserverFactory factory);
    const std::vector<SessionObserverFactory> &sessionObservers() const { return m_sessionObservers; }
    void addDefinitionObserver(std::shared_ptr<DefinitionObserver> observer);
    // Guards: each session makes one of every registered factory and asks them before
    // each request it serves once signed on.
    void addRequestGuard(RequestGuardFactory factory);
    const std::vector<RequestGuardFactory> &requestGuards() const { return m_requestGuards; }
    // Each run of a command that runs SQL of its own input makes one of every
    // registered factory and asks them before each statement.
    void addScriptGuard(ScriptGuardFactory factory);
    const std::vector<ScriptGuardFactory> &scriptGuards() const { return m_scriptGuards; }
    // Objects were defined, altered or dropped, and what defined them is committed.
    void definitionsChanged(const DefinedObjects &defined) const override;
    // How often definitions changed so far: what rests on the objects as they were
    // (a kept estimate) holds while this stays the same.
    quint64 definitionsGeneration() const { return m_definitions.load(); }

    // The host's records (the exit programs' logs, the governor's): kept before a
    // request runs, whatever another job holds (see RecordWriter).
    RecordWriter &records() const { return *m_records; }
    // Writers that work on the product's data library on threads of their own (the
    // record writer is one).
    void addBackgroundWriter(std::shared_ptr<BackgroundWriter> writer);
    // Returns once every background writer has written what it was handed so far
    // (see BackgroundWriter::waitUntilWritten for `job`).
    void waitUntilWritten(const SqliteConnection *job = nullptr) const;
    // The last server ended without writing what its writers held: each records
    // where work may be missing.
    void recordLostWork(QStringList *warnings) const;
    // A request that may read or change the data library, while it lives: it starts
    // once the background writers are done, and tells them afterwards that the
    // library may have changed. `job` is the connection of the job making it, if any.
    class DataLibraryAccess
    {
    public:
        explicit DataLibraryAccess(const HostContext &host, const SqliteConnection *job = nullptr);
        ~DataLibraryAccess();
        DataLibraryAccess(const DataLibraryAccess &) = delete;
        DataLibraryAccess &operator=(const DataLibraryAccess &) = delete;

    private:
        const HostContext &m_host;
    };

    // Work that must be done before the host accepts its first connection (the policies
    // it enforces read in): run once per start; what it could not do it says in
    // `warnings`, and it leaves the host in a state that refuses what it could not make safe.
    using StartTask = std::function<void(HostContext &host, QStringList *warnings)>;
    void addStartTask(StartTask task);
    void runStartTasks(QStringList *warnings);

    // The host's clock: the scheduler's time, which tests move. Work that runs when the
    // clock moves (after the schedule entries and job queues) registers a clock task.
    QDateTime clockTime() const;
    void setClockTime(const QDateTime &now);
    using ClockTask = std::function<void(HostContext &host, const QDateTime &now)>;
    void addClockTask(ClockTask task);
    void runClockTasks(const QDateTime &now);

    // A new job number, unique within this simulator.
    int nextJobNumber();
    // Counts the libraries made while the host runs, so that open sessions attach a new
    // one before their next statement.
    void libraryCreated() { ++m_libraryGeneration; }
    int libraryGeneration() const override { return m_libraryGeneration; }
    // The active jobs: signed-on sessions, scheduled and submitted jobs while they run.
    JobTable &jobs() { return m_jobs; }

    // Statements and commands are logged under the job of the thread that runs
    // them: a session's thread names its job while it lives.
    class JobScope
    {
    public:
        explicit JobScope(const QString &job);
        ~JobScope();
        JobScope(const JobScope &) = delete;
        JobScope &operator=(const JobScope &) = delete;
    };

    void recordCall(const ReceivedCall &call);
    void recordStatement(const QString &statement) override;
    void recordCommand(const QString &command);
    QList<ReceivedCall> calls() const;
    QStringList statements() const;
    QStringList commands() const;
    void clearLog();
    // Drops the ended job's entries, unless the settings keep them.
    void sessionEnded(const QString &job);
    // Bytes the observation logs hold.
    qint64 heldBytes() const;

private:
    // What a job's SQL needs of the libraries: the storage's, with QGPL current.
    QStringList libraries() const override { return m_storage.libraries(); }
    QString libraryPath(const QString &library) const override { return m_storage.libraryPath(library); }
    QString currentLibrary() const override;
    bool openJobConnection(SqliteConnection *connection, const ObjectAccess *objects, SqlError *error) const override;
    QString damageNamedIn(const QString &statement) const override { return m_storage.damageNamedIn(statement); }
    RowSink withNullIndicators(const RowSink &sink) const override;

    HostStorage m_storage;
    HostSettings m_settings;
    HostAuthority m_authority;
    SignOnThrottle m_signOnThrottle;
    UnwrittenSignOns m_unwrittenSignOns;
    HeldRowBudget m_heldRows;
    mutable TableCounts m_tableCounts;
    ProgramRegistry m_programs;
    CommandRegistry m_hostCommands;
    ProcedureRegistry m_procedures;
    std::vector<std::shared_ptr<const JobQueue>> m_jobQueues;
    std::vector<SessionObserverFactory> m_sessionObservers;
    std::vector<std::shared_ptr<DefinitionObserver>> m_definitionObservers;
    std::vector<RequestGuardFactory> m_requestGuards;
    std::vector<ScriptGuardFactory> m_scriptGuards;
    std::vector<ClockTask> m_clockTasks;
    std::vector<StartTask> m_startTasks;
    mutable std::mutex m_clockMutex;
    QDateTime m_clockTime = QDateTime::currentDateTime();
    // After the storage, so that they stop (writing what is queued) while it still stands.
    std::vector<std::shared_ptr<BackgroundWriter>> m_backgroundWriters;
    std::shared_ptr<RecordWriter> m_records;
    std::atomic<int> m_jobNumber;
    mutable std::atomic<quint64> m_definitions{0};
    std::atomic<int> m_libraryGeneration{0};
    JobTable m_jobs;

    mutable std::mutex m_mutex;
    BoundedLog<ReceivedCall> m_calls;
    BoundedLog<QString> m_statements;
    BoundedLog<QString> m_commands;
};
