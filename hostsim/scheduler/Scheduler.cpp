/*
 * Runs YKSCD schedule entries and submitted jobs as batch jobs, each recorded in the HSJOBHST
 * history. advance reads every entry and gathers its due times between the clock and the target.
 * It sorts them by time and hands each one to runEntry, which picks the user and calls runJob. It
 * then drains the job queues and records the checked minute. advanceClock and catchUp take
 * m_clockMutex around advance, so only one advance runs at a time. A thread started by
 * startRealClock calls them until stop sets m_stopping and joins it.
 */
#include "hostsim/scheduler/Scheduler.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/ObjectLocks.h"
#include "hostsim/scheduler/JobQueue.h"
#include "hostsim/scheduler/ScheduleEntry.h"
#include "hostsim/scheduler/ScheduleTables.h"
#include "hostsim/server/CommandRunner.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <algorithm>

namespace {

const QString defaultJobName = QStringLiteral("QJOBSCD");
const QString batchSubsystem = QStringLiteral("QBATCH");

QString historyPath(const HostContext &context)
{
    return context.storage().libraryPath(HostNames::systemLibrary);
}

// Writes the run's history row: when it starts (ACTIVE, so that a run cut off by a
// crash leaves its trace) and again when it ends. The row's id, 0 when not written.
qint64 recordRun(const HostContext &context, qint64 runId, const ScheduledRun &run, const QString &type,
                 const QString &status)
{
    ResultTable written;
    SqlError notRecorded;
    SqliteConnection::runOnce(historyPath(context),
                              QStringLiteral("INSERT OR REPLACE INTO HSJOBHST (RUNID, JOB, SCDID, SCDTYPE, DUETIME, "
                                             "COMMAND, STATUS, MESSAGE) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING RUNID"),
                              {runId != 0 ? QVariant(runId) : QVariant(), run.job, run.scheduleId, type,
                               ScheduleTables::historyTime(run.due), run.command, status, run.message},
                              &written, &notRecorded);
    return written.rows.value(0).value(0).toLongLong();
}

} // namespace

// The clock starts at wall-clock time, and the host context's clock is set to match.
Scheduler::Scheduler(HostContext &context)
    : m_context(context)
    , m_clock(QDateTime::currentDateTime())
{
    m_context.clock().setTime(m_clock);
}

Scheduler::~Scheduler()
{
    stop();
}

void Scheduler::setClock(const QDateTime &now)
{
    // Taken so a change to the clock cannot interleave with an advance running on the real-clock
    // thread.
    const std::lock_guard lock(m_clockMutex);
    m_clock = now;
    m_context.clock().setTime(now);
}

QDateTime Scheduler::clock() const
{
    const std::lock_guard lock(m_clockMutex);
    return m_clock;
}

QList<ScheduleEntry> Scheduler::entries(QString *error) const
{
    ResultTable table;
    SqlError failure;
    if (!SqliteConnection::runOnce(m_context.storage().libraryPath(HostNames::dataLibrary),
                                   QStringLiteral("SELECT * FROM YKSCD ORDER BY SCDID"), {}, &table, &failure)) {
        *error = failure.text;
        return {};
    }
    QList<ScheduleEntry> result;
    for (const QVariantList &row : table.rows)
        result << ScheduleEntry::fromRow(row);
    return result;
}

bool Scheduler::ranBefore(qint64 scheduleId) const
{
    ResultTable table;
    SqlError failure;
    return SqliteConnection::runOnce(historyPath(m_context),
                                     QStringLiteral("SELECT 1 FROM HSJOBHST WHERE SCDID = ? LIMIT 1"), {scheduleId},
                                     &table, &failure)
           && !table.rows.isEmpty();
}

QList<ScheduledRun> Scheduler::advanceClock(const QDateTime &to)
{
    const std::lock_guard lock(m_clockMutex);
    return advance(to, Missed::RunEach);
}

QList<ScheduledRun> Scheduler::catchUp(const QDateTime &now)
{
    const std::lock_guard lock(m_clockMutex);
    const QDateTime last = ScheduleTables(m_context.storage()).lastChecked();
    // A host that never recorded a check, or whose last check is not before `now`, runs nothing
    // and simply starts at `now`.
    if (!last.isValid() || last >= now) {
        m_clock = now;
        return {};
    }
    // The clock is moved back to the last check, so advance looks for everything due between then
    // and now.
    m_clock = last;
    return advance(now, Missed::RunLatestOnce);
}

QList<ScheduledRun> Scheduler::advance(const QDateTime &to, Missed missed)
{
    QList<ScheduledRun> runs;
    // A target at or before the clock runs nothing and leaves the clock unchanged.
    if (to <= m_clock)
        return runs;
    QString error;
    const QList<ScheduleEntry> all = entries(&error);
    // The clock stays where it was, so that the next advance runs what is due.
    if (!error.isEmpty())
        return runs;
    const ScheduleTables tables(m_context.storage());
    QList<std::pair<QDateTime, ScheduleEntry>> due;
    for (const ScheduleEntry &entry : all) {
        // A once entry with any history row never runs again, whatever its date says.
        if (entry.isOnce() && ranBefore(entry.id()))
            continue;
        // A once entry yields at most one time. A *CURRENT once entry yields `to` itself.
        QList<QDateTime> times = entry.runsBetween(m_clock, to);
        if (entry.isOnce())
            times = times.mid(0, 1);
        // The host submits an entry missed while it was down once, for its latest
        // time, unless it ran for that time before the host stopped.
        if (missed == Missed::RunLatestOnce && !times.isEmpty())
            times = tables.ranFor(entry.id(), times.last()) ? QList<QDateTime>() : times.mid(times.size() - 1);
        for (const QDateTime &time : std::as_const(times))
            due.append({time, entry});
    }
    // A stable sort keeps entries that are due at the same time in SCDID order, the order
    // entries() reads them.
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[time, entry] : due)
        runs << runEntry(entry, time);
    // Queued jobs run after the schedule entries of this step, as of the new time.
    for (const auto &queue : m_context.registries().jobQueues())
        runs += queue->runWaiting(m_context, to);
    noteChecked(to);
    m_clock = to;
    // The context's clock moves last, after the runs and the recorded check.
    m_context.clock().moveTo(m_context, to);
    return runs;
}

// An entry runs as the user who wrote it, or as the profile it names when the security
// officer wrote it; an entry the simulator wrote runs as the product's batch profile.
bool Scheduler::entryUser(const ScheduleEntry &entry, QString *user, HostMessage *refused) const
{
    const HostAuthority &authority = m_context.authority();
    QString writer;
    if (!authority.rowWriter(HostNames::dataLibrary, QStringLiteral("YKSCD"), entry.id(), &writer)) {
        *refused = {QStringLiteral("CPF9898"), QStringLiteral("The writer of schedule entry %1 cannot be read.").arg(entry.id())};
        return false;
    }
    // A named user of *CURRENT counts as naming no one.
    const QString named = entry.user() == QLatin1String("*CURRENT") ? QString() : entry.user();
    // An empty writer means the simulator wrote the row, and it runs as jobUser. A writer who
    // names no user, or names themselves, runs as themselves. The security officer can run as any
    // profile it names. Any other named profile is refused with CPF2217, which leaves `user`
    // empty.
    if (writer.isEmpty())
        *user = jobUser();
    else if (named.isEmpty() || named == writer || authority.isSecurityOfficer(writer))
        *user = named.isEmpty() ? writer : named;
    else
        *refused = {QStringLiteral("CPF2217"), QStringLiteral("Not authorized to user profile %1.").arg(named)};
    return !user->isEmpty();
}

ScheduledRun Scheduler::runEntry(const ScheduleEntry &entry, const QDateTime &due)
{
    QString user;
    HostMessage refused;
    if (entryUser(entry, &user, &refused))
        return runJob(m_context, entry.jobName(), user, entry.id(), entry.type(), due, entry.command());
    // Refused before it started: recorded as a run that failed.
    ScheduledRun run;
    run.job = entry.jobName();
    run.scheduleId = entry.id();
    run.due = due;
    run.command = entry.command();
    run.message = refused.formatted();
    // The zero id makes a new history row, and the run's completed flag stays false.
    recordRun(m_context, 0, run, entry.type(), QStringLiteral("FAILED"));
    return run;
}

// Kept to the minute: a start after a crash may look back a little further than the
// last check, and ranFor keeps it from running an entry twice.
void Scheduler::noteChecked(const QDateTime &time)
{
    // Seconds are dropped: 10:05:42 is stored as 10:05:00.
    const QDateTime minute(time.date(), QTime(time.time().hour(), time.time().minute()));
    // With a one-second real clock, HSSCDCLK is written at most once per minute rather than at
    // every tick.
    if (minute == m_noted)
        return;
    ScheduleTables(m_context.storage()).noteChecked(minute);
    m_noted = minute;
}

bool Scheduler::submitJob(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    // Only the object part of the qualified JOBQ value is compared with the queue names.
    const QString queueName = HostCommand::qualifiedName(command.value(QStringLiteral("JOBQ"))).second;
    for (const auto &queue : job.host.registries().jobQueues()) {
        if (queue->name() == queueName)
            return queue->submit(command, job, error);
    }
    // With no matching queue, the job runs now as a batch job, since scheduleId is 0. Its history
    // type is SBMJOB, its due time is the present, and its command is the CMD values joined by
    // spaces.
    QString jobName = command.value(QStringLiteral("JOB"));
    if (!HostNames::isValidName(jobName))
        jobName = QStringLiteral("QDFTJOBD");
    runJob(job.host, jobName, job.userId, 0, QStringLiteral("SBMJOB"), QDateTime::currentDateTime(),
           command.values(QStringLiteral("CMD")).join(u' '));
    return true;
}

QString Scheduler::jobUser()
{
    // The profile that owns the product's job descriptions: the simulator's own work.
    return HostNames::batchProfile;
}

ScheduledRun Scheduler::runJob(HostContext &context, const QString &jobName, const QString &user, qint64 scheduleId,
                               const QString &type, const QDateTime &due, const QString &command)
{
    // A job name that is not valid on the host becomes QJOBSCD.
    const QString name = HostNames::isValidName(jobName) ? jobName : defaultJobName;
    const auto job = std::make_shared<Job>(context.nextJobNumber(), user, name,
                                           scheduleId != 0 ? Job::Type::Scheduled : Job::Type::Batch, batchSubsystem);
    ScheduledRun result;
    result.job = job->qualifiedName();
    result.scheduleId = scheduleId;
    result.due = due;
    result.command = command;
    SqlRunner sql(context, *job);
    CommandRunner commands(context, sql);
    // Commands that SQL reaches go back through the same CommandRunner, under this run's job name
    // and user.
    sql.setCommandHook([&](const QString &text, HostMessage *error) {
        return commands.run(text, result.job, user, error);
    });
    // Ending the job from elsewhere cancels its SQL. The lambda refers to the local `sql`, so it
    // is cleared (below) before `sql` goes out of scope.
    job->setEnding([&sql] { sql.cancel(); });
    // The job is listed among the host's jobs before the ACTIVE row is written and the command
    // starts.
    context.jobs().add(job);
    const qint64 runId = recordRun(context, 0, result, type, QStringLiteral("ACTIVE"));
    {
        const Job::Working working(*job);
        HostMessage failure;
        // The command runs only if the job's SQL connection opens. A failure from either step
        // becomes the run's message.
        result.completed = sql.open(&failure) && commands.run(result.command, result.job, user, &failure);
        if (!result.completed)
            result.message = failure.formatted();
    }
    // Teardown follows a set order: close the connection, detach the cancel hook, release the
    // job's object locks, drop it from the job list, then overwrite the ACTIVE row with the final
    // status under the same RUNID.
    sql.close();
    job->setEnding({});
    ObjectLocks(context.storage().dataDir()).releaseJob(result.job);
    context.jobs().remove(*job);
    recordRun(context, runId, result, type, result.completed ? QStringLiteral("COMPLETED") : QStringLiteral("FAILED"));
    return result;
}

void Scheduler::startRealClock(int intervalMs)
{
    // Any earlier thread is stopped and joined first, and the flag is reset for the new thread.
    stop();
    {
        const std::lock_guard lock(m_stopMutex);
        m_stopping = false;
    }
    // The thread first catches up on what fell due while the host was down. It then advances to
    // the wall clock each time the wait times out, until stop sets m_stopping.
    m_thread = std::thread([this, intervalMs] {
        catchUp(QDateTime::currentDateTime());
        std::unique_lock lock(m_stopMutex);
        while (!m_stopped.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return m_stopping; })) {
            // The stop mutex is released during an advance, so stop() can set the flag without
            // waiting. Its join then waits for the advance to finish.
            lock.unlock();
            advanceClock(QDateTime::currentDateTime());
            lock.lock();
        }
    });
}

void Scheduler::stop()
{
    {
        const std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    // Notifying wakes a thread in the middle of its wait, so stop does not wait out the rest of
    // the interval before joining.
    m_stopped.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}
