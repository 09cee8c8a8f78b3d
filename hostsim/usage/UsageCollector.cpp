#include "hostsim/usage/UsageCollector.h"

#include "hostsim/HostNames.h"
#include "hostsim/HostStorage.h"
#include "hostsim/SqlAdapter.h"
#include "hostsim/SqlRunner.h"
#include "hostsim/UserStore.h"
#include "hostsim/usage/ActiveProfiles.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <memory>

namespace {

// The subsystem the simulator's server jobs run in.
const QString serverSubsystem = QStringLiteral("QUSRWRK");

// Counts the rows that reach `sink`.
RowSink counting(const RowSink &sink, qint64 *rows)
{
    if (!sink.row)
        return sink;
    RowSink counted{sink.columns, [row = sink.row, rows](const QVariantList &values) {
                        ++*rows;
                        return row(values);
                    }};
    if (sink.inPlace)
        counted.inPlace = [inPlace = sink.inPlace, rows](const SqlRow &row) {
            ++*rows;
            return inPlace(row);
        };
    return counted;
}

} // namespace

UsageCollector::UsageCollector(const HostStorage &storage, IdentitySource identity)
    : m_storage(storage)
    , m_identity(std::move(identity))
    , m_kept(m_db)
    , m_repository(m_db)
    , m_cap(m_db)
{
}

bool UsageCollector::collecting()
{
    if (!m_opened) {
        m_opened = true;
        // As the sessions' own connections: a commit in WAL mode waits for no disk flush.
        // A checkpoint waits for two, and copies each page once however often it was
        // written since the last: the collector, writing after every statement, checkpoints
        // ten times less often than SQLite would.
        if (!m_db.open(m_storage.libraryPath(HostNames::dataLibrary), nullptr)
            || !m_db.execute(QStringLiteral("PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 10000")))
            m_db.close();
    }
    if (!m_db.handle())
        return false;
    const qint64 now = m_kept.value(QStringLiteral("PRAGMA data_version"));
    if (now < 0)
        return false;
    if (now != m_dataVersion) {
        m_dataVersion = now;
        m_repository.forget();
        m_cap.reset();
        if (!ActiveProfiles::load(m_db, &m_profiles))
            m_profiles.clear();
    }
    return !m_profiles.isEmpty();
}

JobIdentity UsageCollector::identity()
{
    JobIdentity job = m_identity();
    job.subsystem = serverSubsystem;
    if (!job.currentUser.isEmpty()) {
        auto group = m_groups.find(job.currentUser);
        if (group == m_groups.end())
            group = m_groups.insert(job.currentUser, UserStore(m_storage).profile(job.currentUser).group);
        job.group = *group;
    }
    return job;
}

QList<QPair<qint64, qint64>> UsageCollector::runsFor(const JobIdentity &job, const QStringList &tables,
                                                       qint64 elapsed) const
{
    QList<QPair<qint64, qint64>> runs;
    for (const ProfileFilter &profile : m_profiles) {
        if (profile.acceptsJob(job) && profile.acceptsStatement(tables, elapsed))
            runs.append({profile.profileId, profile.runId});
    }
    return runs;
}

bool UsageCollector::observe(SqlRunner &runner, const QString &statement, const RowSink &sink,
                             const std::function<bool(const RowSink &)> &run)
{
    const SqlAdapter::Kind kind = SqlAdapter::kindOf(statement);
    if ((kind != SqlAdapter::Kind::Query && kind != SqlAdapter::Kind::Change) || !collecting())
        return run(sink);
    const JobIdentity job = identity();
    bool followed = false;
    for (const ProfileFilter &profile : std::as_const(m_profiles))
        followed = followed || profile.acceptsJob(job);
    if (!followed)
        return run(sink);

    StatementRun record;
    record.started = QDateTime::currentDateTime();
    QElapsedTimer timer;
    timer.start();
    if (!run(counting(sink, &record.rowsRead)))
        return false;
    record.elapsedMicroseconds = timer.nsecsElapsed() / 1000;
    if (kind == SqlAdapter::Kind::Change)
        record.rowsWritten = sqlite3_changes64(runner.connection().handle());
    {
        // The simulator's own look at what the statement touched (the library list included).
        const SqliteConnection::Trusted trusted(runner.connection());
        record.shape = m_analyzer.shapeOf(runner.connection(), statement,
                                          [&runner, &statement] { return runner.toSqlite(statement); });
    }
    record.runs = runsFor(job, record.shape.tables, record.elapsedMicroseconds);
    if (record.runs.isEmpty())
        return true;
    if (!m_cap.allowsMore()) {
        m_profiles.clear();
        return true;
    }
    record.text = statement;
    record.program = m_program;
    record.job = job;
    m_repository.record(record);
    return true;
}
