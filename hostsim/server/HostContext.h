#pragma once

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/server/HeldRowBudget.h"
#include "hostsim/server/HostClock.h"
#include "hostsim/server/HostRegistries.h"
#include "hostsim/server/HostSettings.h"
#include "hostsim/server/ObservationLog.h"
#include "hostsim/sql/SqlHost.h"
#include "hostsim/sql/TableCounts.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/users/SignOnThrottle.h"
#include "hostsim/users/UnwrittenSignOns.h"

#include <atomic>
#include <memory>
#include <vector>

class BackgroundWriter;
class RecordWriter;
class SqliteConnection;

// What every session of one simulator shares: its storage, its settings, the
// registries that the features (the core's own first) fill before it serves, its clock,
// the active jobs and the observation log. It installs nothing itself. Thread-safe once
// it serves.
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

    // Host programs, host commands, SQL procedures, job queues, session observers and
    // guards, definition observers and start tasks.
    HostRegistries &registries() { return m_registries; }
    const HostRegistries &registries() const { return m_registries; }
    const ProcedureRegistry &procedures() const override { return m_registries.procedures(); }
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
    // SQL functions that every connection the storage opens for a session gets.
    void addSqlFunctions(const HostStorage::Functions &add) { m_storage.addFunctions(add); }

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

    // Runs the registries' start tasks, once per start.
    void runStartTasks(QStringList *warnings);

    HostClock &clock() { return m_clock; }
    const HostClock &clock() const { return m_clock; }

    // A new job number, unique within this simulator.
    int nextJobNumber();
    // Counts the libraries made while the host runs, so that open sessions attach a new
    // one before their next statement.
    void libraryCreated() { ++m_libraryGeneration; }
    int libraryGeneration() const override { return m_libraryGeneration; }
    // The active jobs: signed-on sessions, scheduled and submitted jobs while they run.
    JobTable &jobs() { return m_jobs; }

    // The calls, statements and commands the host observed.
    ObservationLog &log() { return m_log; }
    const ObservationLog &log() const { return m_log; }
    void recordStatement(const QString &statement) override { m_log.recordStatement(statement); }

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
    HostRegistries m_registries;
    HostClock m_clock;
    // After the storage, so that they stop (writing what is queued) while it still stands.
    std::vector<std::shared_ptr<BackgroundWriter>> m_backgroundWriters;
    std::shared_ptr<RecordWriter> m_records;
    std::atomic<int> m_jobNumber;
    mutable std::atomic<quint64> m_definitions{0};
    std::atomic<int> m_libraryGeneration{0};
    JobTable m_jobs;
    ObservationLog m_log;
};
