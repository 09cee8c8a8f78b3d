/*
 * Stands between a session's statements and the RepositoryWriter. observe() sorts each statement
 * by kind and runs it. For a job some active profile follows, collect() times the run, counts its
 * rows and queues a StatementRun on the writer. Calls, statements that define objects, and
 * statements that touch the data library are fenced: waitUntilWritten() runs before them and
 * noteChange() after, so queued runs are written first and collectors recheck the profiles.
 * collecting() opens its own connection to the data library on first use and reloads the profiles
 * only after a noted change that also moved the profile version. Faults the writer met are moved
 * into the job log when each program starts.
 */
#include "hostsim/usage/UsageCollector.h"

#include "hostsim/jobs/JobLog.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/usage/ActiveProfiles.h"
#include "hostsim/usage/RepositoryWriter.h"
#include "hostsim/users/UserStore.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>

namespace {

// The subsystem the simulator's server jobs run in.
const QString serverSubsystem = QStringLiteral("QUSRWRK");

// Counts the rows that reach `sink`.
RowSink counting(const RowSink &sink, qint64 *rows)
{
    // With no row callback there is nothing to count, and the sink is returned as it is.
    if (!sink.row)
        return sink;
    RowSink counted = sink;
    // Every callback present is wrapped, so rows are counted whichever one delivers them. `rows`
    // must outlive the returned sink; collect() passes its record's counter, which lives until
    // run() returns.
    counted.row = [row = sink.row, rows](const QVariantList &values) {
        ++*rows;
        return row(values);
    };
    if (sink.inPlace)
        counted.inPlace = [inPlace = sink.inPlace, rows](const SqlRow &row) {
            ++*rows;
            return inPlace(row);
        };
    return counted;
}

// Every table the profiles are read from is named YK...: a job's statement can change
// one only by naming it, as a job can make no trigger and no view it may change.
bool mayChangeProfiles(const QString &statement)
{
    // Any text holding "YK" in any case counts, even inside a literal or a longer word. A false
    // match only costs a wait and a noted change.
    return statement.contains(QLatin1String("YK"), Qt::CaseInsensitive);
}

bool usesDataLibrary(const QList<SqliteConnection::Named> &tables)
{
    static const QByteArray data = HostNames::dataLibrary.toUtf8();
    return std::any_of(tables.cbegin(), tables.cend(), [](const SqliteConnection::Named &table) {
        return table.schema.compare(data, Qt::CaseInsensitive) == 0;
    });
}

// LIB/FILE of each table, as the repository names files; the connection's own main
// database holds none of the host's.
QStringList filesOf(const QList<SqliteConnection::Named> &tables)
{
    QStringList files;
    for (const SqliteConnection::Named &table : tables) {
        if (table.schema.compare("main", Qt::CaseInsensitive) == 0)
            continue;
        // A temp schema maps to the job's temporary library, and any other schema is upper-cased.
        // For example, schema "mylib" with table "orders" gives "MYLIB/ORDERS".
        const QString library = table.schema.compare("temp", Qt::CaseInsensitive) == 0
                                    ? HostNames::tempLibrary
                                    : QString::fromUtf8(table.schema).toUpper();
        files << library + u'/' + QString::fromUtf8(table.table).toUpper();
    }
    return files;
}

} // namespace

UsageCollector::UsageCollector(const HostStorage &storage, RepositoryWriter &writer, JobLog &jobLog,
                               IdentitySource identity)
    : m_storage(storage)
    , m_writer(writer)
    , m_jobLog(jobLog)
    , m_identity(std::move(identity))
    , m_kept(m_db)
{
}

void UsageCollector::startProgram(const QString &program, bool runsJobStatements, const SqliteConnection &job)
{
    m_program = program;
    m_runsJobStatements = runsJobStatements;
    // A program that does not run job statements may read the data library, so it waits for queued
    // runs first; endProgram() notes the matching change.
    if (!runsJobStatements)
        m_writer.waitUntilWritten(&job);
    // The atomic check keeps takeFaults() and its lock off the path whenever no fault is kept.
    if (m_writer.hasFaults()) {
        for (const HostMessage &fault : m_writer.takeFaults(m_identity().qualified()))
            m_jobLog.add(fault);
    }
}

void UsageCollector::endProgram()
{
    if (!m_runsJobStatements)
        m_writer.noteChange();
}

void UsageCollector::signedOn()
{
    collecting();
}

bool UsageCollector::collecting()
{
    // The open is tried only once. After a failure the handle stays null, and every later call
    // returns false without a query.
    if (!m_opened) {
        m_opened = true;
        if (!m_db.open(m_storage.libraryPath(HostNames::dataLibrary), nullptr))
            m_db.close();
    }
    const quint64 changes = m_writer.changes();
    // When the writer's change count has not moved since the last check (for example 7 both
    // times), the cached profiles are used without a query.
    if (!m_db.handle() || (m_checked && changes == m_changes))
        return !m_profiles.isEmpty();
    m_checked = true;
    m_changes = changes;
    // Without the version (a data library made before it was kept) they are read after every change.
    const qint64 now = m_kept.value(QStringLiteral("SELECT VERSION FROM YKPRFVER"));
    if (now < 0 || now != m_profileVersion) {
        m_profileVersion = now;
        // A failed load leaves no profiles, so no job is followed until the next change.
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
        // Each user's group is read from UserStore once and kept in m_groups afterwards.
        auto group = m_groups.find(job.currentUser);
        if (group == m_groups.end())
            group = m_groups.insert(job.currentUser, UserStore(m_storage).profile(job.currentUser).group);
        job.group = *group;
    }
    return job;
}

bool UsageCollector::follows(const JobIdentity &job) const
{
    return std::any_of(m_profiles.cbegin(), m_profiles.cend(),
                       [&job](const ProfileFilter &profile) { return profile.acceptsJob(job); });
}

QList<ProfileFilter> UsageCollector::profilesFor(const JobIdentity &job, qint64 elapsed) const
{
    QList<ProfileFilter> profiles;
    for (const ProfileFilter &profile : m_profiles) {
        if (profile.acceptsJob(job) && profile.acceptsTime(elapsed))
            profiles << profile;
    }
    return profiles;
}

bool UsageCollector::runOnDataLibrary(SqlRunner &runner, const RowSink &sink,
                                      const std::function<bool(const RowSink &)> &run)
{
    // The change is noted whether or not the call succeeded, since it may have changed the library
    // before failing.
    m_writer.waitUntilWritten(&runner.connection());
    const bool ran = run(sink);
    m_writer.noteChange();
    return ran;
}

RowSink UsageCollector::watching(SqlRunner &runner, const RowSink &sink, bool keepText, Compiled *compiled)
{
    RowSink watched = sink;
    // Runs when the statement has been compiled, before any row. `compiled` must outlive the run,
    // as it does in observe().
    watched.prepared = [this, &runner, keepText, compiled, prepared = sink.prepared](sqlite3_stmt *statement) {
        compiled->tables = runner.connection().lastPreparedTables();
        if (keepText)
            compiled->sqlite = QString::fromUtf8(sqlite3_sql(statement));
        compiled->dataLibrary = usesDataLibrary(compiled->tables);
        // Only statements whose tables include the data library wait. The time spent waiting is
        // kept so that collect() can leave it out of the elapsed time.
        if (compiled->dataLibrary) {
            QElapsedTimer waiting;
            waiting.start();
            m_writer.waitUntilWritten(&runner.connection());
            compiled->waitedMicroseconds = waiting.nsecsElapsed() / 1000;
        }
        if (prepared)
            prepared(statement);
    };
    return watched;
}

bool UsageCollector::observe(SqlRunner &runner, const QString &statement, const RowSink &sink,
                             const std::function<bool(const RowSink &)> &run)
{
    const SqlAdapter::Kind kind = SqlAdapter::kindOf(statement);
    if (kind == SqlAdapter::Kind::Call)
        return runOnDataLibrary(runner, sink, run);
    // Kinds other than queries and changes run unobserved.
    if (kind != SqlAdapter::Kind::Query && kind != SqlAdapter::Kind::Change)
        return run(sink);
    // While runs wait in the queue, even an unfollowed statement is watched, so one that reaches
    // the data library still waits for them.
    const bool pending = m_writer.hasPending();
    const bool anyCollecting = collecting();
    const JobIdentity job = anyCollecting ? identity() : JobIdentity();
    const bool followed = anyCollecting && follows(job);
    // With nothing pending and no profile following the job, only the text can call for a fence.
    if (!pending && !followed)
        return mayChangeProfiles(statement) ? runOnDataLibrary(runner, sink, run) : run(sink);
    const bool defines = SqlAdapter::definesObjects(statement);
    // A definition waits before it runs and notes a change after, whatever tables it named.
    if (defines)
        m_writer.waitUntilWritten(&runner.connection());
    Compiled compiled;
    // Only a followed statement needs its compiled text kept, since only its run is recorded.
    const RowSink watched = watching(runner, sink, followed, &compiled);
    const bool ran = followed ? collect(runner, statement, kind == SqlAdapter::Kind::Change, job, compiled, watched, run)
                              : run(watched);
    if (defines || compiled.dataLibrary)
        m_writer.noteChange();
    return ran;
}

bool UsageCollector::collect(SqlRunner &runner, const QString &statement, bool changes, const JobIdentity &job,
                             const Compiled &compiled, const RowSink &sink,
                             const std::function<bool(const RowSink &)> &run)
{
    StatementRun record;
    // UTC: the local time is worked out by the writer, off the session.
    record.started = QDateTime::currentDateTimeUtc();
    QElapsedTimer timer;
    timer.start();
    // A failed run records nothing.
    if (!run(counting(sink, &record.rowsRead)))
        return false;
    // The wait for queued writes is left out of the time. For example, 1200 µs in all with 900 µs
    // waited gives 300 µs.
    record.elapsedMicroseconds = timer.nsecsElapsed() / 1000 - compiled.waitedMicroseconds;
    if (changes)
        record.rowsWritten = sqlite3_changes64(runner.connection().handle());
    record.profiles = profilesFor(job, record.elapsedMicroseconds);
    // Profiles also filter on elapsed time; when none accepts this run, nothing is copied or
    // queued.
    if (record.profiles.isEmpty())
        return true;
    record.text = statement;
    record.sqlite = compiled.sqlite;
    record.named = filesOf(compiled.tables);
    record.program = m_program;
    record.job = job;
    // add() is false when the queue is full; the run is then dropped and the job's log says how
    // many statements wait.
    if (!m_writer.add(std::move(record)))
        m_jobLog.add(RepositoryWriter::fault(
            job, QStringLiteral("%1 statements wait to be written").arg(RepositoryWriter::MaxPending)));
    return true;
}
