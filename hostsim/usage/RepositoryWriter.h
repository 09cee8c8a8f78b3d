#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/server/QueuedWriter.h"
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
#include <deque>
#include <mutex>

class HostStorage;

// Writes the statement runs every session's collector hands it into the repository
// of the host's data library, on a thread and connection of its own (a QueuedWriter:
// at most MaxPending runs wait), so that no session waits for the repository's writes
// nor for the analysis of a statement's shape, which the writer works out first (see
// StatementShapes). Each batch (what was queued within GatherTime of its first run, or
// until someone waits for it, at most MaxBatch runs) is one transaction: few commits,
// and short, so that other writers to the data library never wait long for its lock.
// A run is written only under the collection runs still open when it is written;
// reaching the repository's size cap ends every collection. A run that cannot be
// written is reported as a fault of its job.
//
// Whoever may read the data library calls waitUntilWritten() first; whoever may have
// changed it calls noteChange() after: the collectors then look whether the profiles
// changed. The writer notes the changes it sees others make too.
class RepositoryWriter : public QueuedWriter<StatementRun>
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

    void noteChange() override { ++m_changes; }
    // Statements queued at a kill were never written: the collection runs open then
    // are marked bad runs (DBBADRUN), so that their gap shows.
    void recordLostWork(QStringList *warnings) override;
    // How many changes were noted so far.
    quint64 changes() const { return m_changes.load(); }

    bool hasFaults() const { return m_faultCount.load() > 0; }
    // Takes the faults met writing the runs of `job` ("number/user/name").
    QList<HostMessage> takeFaults(const QString &job);
    // What the log of `job` says of a run that could not be written.
    static HostMessage fault(const JobIdentity &job, const QString &reason);

protected:
    bool write(std::deque<StatementRun> &batch) override;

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

    bool open();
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

    std::atomic<quint64> m_changes{0};
    std::mutex m_faultMutex;
    std::atomic<int> m_faultCount{0};
    QList<Fault> m_faults;
};
