#include "hostsim/usage/RepositoryWriter.h"

#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <utility>

RepositoryWriter::RepositoryWriter(const HostStorage &storage)
    : QueuedWriter({size_t(MaxBatch), GatherTime, true})
    , m_storage(storage)
    , m_kept(m_db)
    , m_repository(m_db)
    , m_cap(m_db)
    , m_shapes(storage)
{
}

RepositoryWriter::~RepositoryWriter()
{
    stop();
}

void RepositoryWriter::recordLostWork(QStringList *warnings)
{
    QString failure;
    if (!m_storage.runScript(HostNames::dataLibrary,
                             QStringLiteral("UPDATE YKDBRUNS SET DBBADRUN = 'Y' WHERE DBACTEND IS NULL;"),
                             &failure))
        *warnings << QStringLiteral("Collection runs open when the host stopped could not be marked: %1").arg(failure);
}

QList<HostMessage> RepositoryWriter::takeFaults(const QString &job)
{
    QList<HostMessage> taken;
    const std::lock_guard lock(m_faultMutex);
    for (auto fault = m_faults.begin(); fault != m_faults.end();) {
        if (fault->job != job) {
            ++fault;
            continue;
        }
        taken << fault->message;
        fault = m_faults.erase(fault);
    }
    m_faultCount = int(m_faults.size());
    return taken;
}

bool RepositoryWriter::open()
{
    if (!m_opened) {
        m_opened = true;
        // A commit in WAL mode then waits for no disk flush. Checkpoints come as often as
        // SQLite makes them: rarer ones let the log grow to tens of megabytes.
        if (!m_db.open(m_storage.libraryPath(HostNames::dataLibrary), nullptr)
            || !m_db.execute(HostStorage::writingPragmas(QStringLiteral("main")) + QStringLiteral("; PRAGMA temp_store = MEMORY")))
            m_db.close();
        else
            waitForTurns(&m_db);
    }
    return m_db.handle() != nullptr;
}

// Most batches meet no fault: their runs then go in without a savepoint each, which
// copies every page a run touches. A batch that meets one is undone whole and written
// again run by run, each run whole or not at all and each fault reported.
bool RepositoryWriter::write(std::deque<StatementRun> &batch)
{
    if (!writeAll(batch, UsageRepository::Undo::Transaction))
        writeAll(batch, UsageRepository::Undo::Run);
    m_shapes.finish();
    return true;
}

bool RepositoryWriter::writeAll(std::deque<StatementRun> &batch, UsageRepository::Undo undo)
{
    if (!open() || !m_kept.run(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QString reason =
            m_db.handle() ? m_kept.lastError() : QStringLiteral("the data library cannot be opened");
        for (const StatementRun &run : batch)
            fail(run, reason);
        return true;
    }
    catchUp();
    QList<const StatementRun *> written;
    for (StatementRun &run : batch) {
        switch (writeOne(run, undo)) {
        case Outcome::Written:
            written << &run;
            break;
        case Outcome::Faulted:
            if (undo == UsageRepository::Undo::Transaction) {
                rollBack();
                return false;
            }
            break;
        case Outcome::NotKept:
            break;
        }
    }
    const bool ended = std::exchange(m_collectionsEnded, false);
    if (m_kept.run(QStringLiteral("COMMIT"))) {
        if (ended)
            noteChange();
        return true;
    }
    const QString reason = m_kept.lastError();
    rollBack();
    for (const StatementRun *run : std::as_const(written))
        fail(*run, reason);
    return true;
}

// Ids, open collections and the size cap learnt within the transaction are read again.
void RepositoryWriter::rollBack()
{
    m_kept.run(QStringLiteral("ROLLBACK"));
    m_repository.forget();
    m_dataVersion = -1;
    m_collectionsEnded = false;
}

// NotKept when the run belongs to no open collection any more, no profile's file
// filter takes it, or the size cap is reached. A fault is reported only when the run
// goes in alone: otherwise the batch is written again.
RepositoryWriter::Outcome RepositoryWriter::writeOne(StatementRun &run, UsageRepository::Undo undo)
{
    const bool alone = undo == UsageRepository::Undo::Run;
    if (!m_runsLoaded) {
        if (alone)
            fail(run, QStringLiteral("the open collections cannot be read"));
        return Outcome::Faulted;
    }
    run.runs = keepingRuns(run);
    if (run.runs.isEmpty())
        return Outcome::NotKept;
    if (!m_cap.allowsMore()) {
        loadOpenRuns();
        m_collectionsEnded = true;
        return Outcome::NotKept;
    }
    if (m_repository.record(run, undo))
        return Outcome::Written;
    if (alone)
        fail(run, m_repository.lastError());
    return Outcome::Faulted;
}

QList<QPair<qint64, qint64>> RepositoryWriter::keepingRuns(StatementRun &run)
{
    QList<const ProfileFilter *> open;
    for (const ProfileFilter &profile : std::as_const(run.profiles)) {
        if (m_openRuns.contains(profile.runId))
            open << &profile;
    }
    if (open.isEmpty())
        return {};
    if (!m_shapes.read(run.text, run.sqlite, run.named, &run.shape))
        run.shape.tables = run.named;
    QList<QPair<qint64, qint64>> keeping;
    for (const ProfileFilter *profile : std::as_const(open)) {
        if (profile->acceptsFiles(run.shape.tables))
            keeping.append({profile->profileId, profile->runId});
    }
    return keeping;
}

void RepositoryWriter::catchUp()
{
    const qint64 now = m_kept.value(QStringLiteral("PRAGMA data_version"));
    if (now >= 0 && now == m_dataVersion)
        return;
    m_dataVersion = now;
    noteChange();
    m_repository.forget();
    m_cap.reset();
    loadOpenRuns();
}

void RepositoryWriter::loadOpenRuns()
{
    m_openRuns.clear();
    ResultTable runs;
    m_runsLoaded = m_db.run(QStringLiteral("SELECT DBRUNID FROM YKDBRUNS WHERE DBACTEND IS NULL"), {}, &runs, nullptr);
    if (!m_runsLoaded)
        m_dataVersion = -1;
    for (const QVariantList &row : std::as_const(runs.rows))
        m_openRuns.insert(row.value(0).toLongLong());
}

HostMessage RepositoryWriter::fault(const JobIdentity &job, const QString &reason)
{
    return {QStringLiteral("CPF9898"),
            QStringLiteral("Usage tracking could not record a statement of job %1: %2").arg(job.qualified(), reason)};
}

void RepositoryWriter::fail(const StatementRun &run, const QString &reason)
{
    const std::lock_guard lock(m_faultMutex);
    if (m_faults.size() >= MaxFaults)
        m_faults.removeFirst();
    m_faults << Fault{run.job.qualified(), fault(run.job, reason)};
    m_faultCount = int(m_faults.size());
}
