#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/server/BackgroundWriter.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/usage/KeptStatements.h"
#include "hostsim/usage/RepositoryCap.h"
#include "hostsim/usage/StatementShapes.h"
#include "hostsim/usage/UsageRepository.h"

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class HostStorage;

// Writes the statement runs every session's collector hands it into the repository
// of the host's data library, on a thread and connection of its own, so that no
// session waits for the repository's writes nor for the analysis of a statement's
// shape, which the writer works out first (see StatementShapes). Each batch (what was queued within
// GatherTime of its first run, or until someone waits for it, at most MaxBatch runs)
// is one transaction: few commits, and short, so that other writers to the data
// library never wait long for its lock. A run is written only under the collection
// runs still open when it is written; reaching the repository's size cap ends every
// collection. A run that cannot be written is reported as a fault of its job.
//
// Whoever may read the data library calls waitUntilWritten() first: it returns once
// every run handed over before the call is written (at once when none is waiting).
// Whoever may have changed it calls noteChange() after: the collectors then look
// whether the profiles changed. The writer notes the changes it sees others make too.
class RepositoryWriter : public BackgroundWriter
{
public:
    static constexpr int MaxBatch = 256;
    static constexpr std::chrono::milliseconds GatherTime{5};
    // Faults kept for jobs that have not taken them; the oldest go first.
    static constexpr int MaxFaults = 100;

    explicit RepositoryWriter(const HostStorage &storage);
    // Writes what is queued, then stops.
    ~RepositoryWriter() override;
    RepositoryWriter(const RepositoryWriter &) = delete;
    RepositoryWriter &operator=(const RepositoryWriter &) = delete;

    void add(StatementRun run);
    bool hasPending() const { return m_written.load() != m_added.load(); }
    // Returns at once too when `job`, the connection of the job asking, holds the
    // data library's write lock in its open transaction: the writer could not go on.
    void waitUntilWritten(const SqliteConnection *job = nullptr) override;
    void noteChange() override { ++m_changes; }
    // Statements queued at a kill were never written: the collection runs open then
    // are marked bad runs (DBBADRUN), so that their gap shows.
    void recordLostWork(QStringList *warnings) override;
    // How many changes were noted so far.
    quint64 changes() const { return m_changes.load(); }

    bool hasFaults() const { return m_faultCount.load() > 0; }
    // Takes the faults met writing the runs of `job` ("number/user/name").
    QList<HostMessage> takeFaults(const QString &job);

private:
    struct Fault
    {
        QString job;
        HostMessage message;
    };

    enum class Outcome
    {
        Written,
        NotKept,
        Faulted,
    };

    void serve();
    bool open();
    void writeBatch(std::deque<StatementRun> &batch);
    // False when the batch met a fault and was undone, with `undo` Transaction.
    bool writeAll(std::deque<StatementRun> &batch, UsageRepository::Undo undo);
    void rollBack();
    Outcome writeOne(StatementRun &run, UsageRepository::Undo undo);
    // The collections still open whose profiles' file filters take the run's files,
    // read once the run is known to belong to one.
    QList<QPair<qint64, qint64>> keepingRuns(StatementRun &run);
    // Notes what other connections changed in the data library since the last batch.
    void catchUp();
    void loadOpenRuns();
    void fail(const StatementRun &run, const QString &reason);

    const HostStorage &m_storage;
    SqliteConnection m_db;
    KeptStatements m_kept;
    UsageRepository m_repository;
    RepositoryCap m_cap;
    StatementShapes m_shapes;
    bool m_opened = false;
    qint64 m_dataVersion = -1;
    QSet<qint64> m_openRuns;
    bool m_runsLoaded = false;
    bool m_collectionsEnded = false; // by the size cap, in the batch now written

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<StatementRun> m_queue;
    std::atomic<quint64> m_added{0};
    std::atomic<quint64> m_written{0};
    std::atomic<quint64> m_changes{0};
    bool m_stopping = false;
    int m_waiting = 0; // threads in waitUntilWritten()
    std::atomic<int> m_faultCount{0};
    QList<Fault> m_faults;
    std::thread m_thread;
};
