/*
 * Tracks one running job's status for display: its identity, client, statements, resource use, and
 * its wait, hold and end states. All mutable status sits in one Status guarded by m_mutex, and
 * status() hands out a copy with elapsed time and any lock wait in progress added. Working is a
 * scope guard that marks the job running and adds the thread's CPU time, page faults and block I/O
 * used within its scope. hold, release, end and waitWhileHeld coordinate through one condition
 * variable, so a held job blocks in waitWhileHeld until it is released or ended.
 */
#include "hostsim/jobs/Job.h"

#include <sys/resource.h>

#include <tuple>

namespace {

// This is the CPU time of the calling thread only, so a Working must begin and end on the same
// thread.
timespec threadCpu()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now;
}

// The calling thread's page faults and block operations so far.
std::pair<qint64, qint64> threadUsage()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    // Sums minor and major faults, and input and output block operations; RUSAGE_THREAD is a Linux
    // extension.
    return {qint64(usage.ru_minflt) + usage.ru_majflt, qint64(usage.ru_inblock) + usage.ru_oublock};
}

// The state word of a wait for an object lock.
const QString lockWait = QStringLiteral("LCKW");

qint64 microsecondsBetween(const timespec &from, const timespec &to)
{
    // The nanosecond difference may be negative, and adding it to the seconds keeps the result
    // right. For example, 1.9 s to 2.1 s gives 1000000 + (-800000) = 200000.
    return (qint64(to.tv_sec) - qint64(from.tv_sec)) * 1000000 + (qint64(to.tv_nsec) - qint64(from.tv_nsec)) / 1000;
}

} // namespace

Job::Job(int number, const QString &user, const QString &name, Type type, const QString &subsystem)
    : m_qualifiedName(QStringLiteral("%1/%2/%3").arg(number, 6, 10, QLatin1Char('0')).arg(user, name))
{
    m_running.start();
    // The number is taken back from the qualified name so it keeps the same padding.
    m_status.number = m_qualifiedName.section(u'/', 0, 0);
    m_status.user = user;
    m_status.name = name;
    m_status.type = type;
    m_status.subsystem = subsystem;
    m_status.currentUser = user;
    m_status.currentDirectory = QStringLiteral("/");
}

Job::Status Job::status() const
{
    const std::lock_guard lock(m_mutex);
    Status status = m_status;
    status.elapsedMilliseconds = m_running.elapsed();
    // A lock wait still in progress counts in the copy without changing the stored total.
    if (status.blockedIn == lockWait)
        status.lockWaitMilliseconds += m_blockedFor.elapsed();
    return status;
}

void Job::setClient(const QString &address, quint16 port, const QString &hostAddress, quint16 hostPort)
{
    const std::lock_guard lock(m_mutex);
    m_status.clientAddress = address;
    m_status.clientPort = port;
    m_status.hostAddress = hostAddress;
    m_status.hostPort = hostPort;
}

void Job::setCurrentUser(const QString &user)
{
    const std::lock_guard lock(m_mutex);
    m_status.currentUser = user;
}

void Job::statementStarted(const QString &statement)
{
    const std::lock_guard lock(m_mutex);
    m_status.currentStatement = statement;
}

void Job::statementEnded(qint64 rows)
{
    const std::lock_guard lock(m_mutex);
    // The current statement moves to lastStatement and is cleared; the statement's rows add to the
    // running total.
    m_status.lastStatement = std::exchange(m_status.currentStatement, QString());
    ++m_status.statements;
    m_status.rows += rows;
    m_status.recentStatements.append(m_status.lastStatement);
    // Only the latest RecentStatements statements are kept, dropping the oldest first.
    if (m_status.recentStatements.size() > RecentStatements)
        m_status.recentStatements.removeFirst();
}

void Job::setTempObjects(const QList<TempObject> &objects, qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    m_status.tempObjects = objects;
    m_status.tempBytes = bytes;
}

void Job::setCurrentDirectory(const QString &directory)
{
    const std::lock_guard lock(m_mutex);
    m_status.currentDirectory = directory;
}

void Job::setWaitState(const QString &state)
{
    const std::lock_guard lock(m_mutex);
    m_status.waitState = state;
}

void Job::setBlockedIn(const QString &state)
{
    const std::lock_guard lock(m_mutex);
    // Leaving a lock wait adds its time to the total before the state changes, and entering one
    // counts it and restarts the timer. Going from LCKW to LCKW adds the first wait and starts
    // another.
    if (m_status.blockedIn == lockWait)
        m_status.lockWaitMilliseconds += m_blockedFor.elapsed();
    m_status.blockedIn = state;
    if (state == lockWait) {
        ++m_status.lockWaits;
        m_blockedFor.start();
    }
}

QString Job::Status::state() const
{
    // Being held takes precedence over any block, and a block takes precedence over running or the
    // wait state.
    if (held)
        return QStringLiteral("HLD");
    if (!blockedIn.isEmpty())
        return blockedIn;
    return working ? QStringLiteral("RUN") : waitState;
}

Job::Working::Working(Job &job)
    : m_job(job)
    , m_start(threadCpu())
{
    // These are baselines taken when the scope starts; the destructor adds only the difference.
    std::tie(m_faults, m_io) = threadUsage();
    const std::lock_guard lock(m_job.m_mutex);
    m_job.m_status.working = true;
}

Job::Working::~Working()
{
    const qint64 used = microsecondsBetween(m_start, threadCpu());
    const auto [faults, io] = threadUsage();
    const std::lock_guard lock(m_job.m_mutex);
    m_job.m_status.cpuMicroseconds += used;
    m_job.m_status.pageFaults += faults - m_faults;
    m_job.m_status.auxiliaryIo += io - m_io;
    m_job.m_status.working = false;
}

JobAttributes Job::attributes() const
{
    const std::lock_guard lock(m_mutex);
    return m_status.attributes;
}

void Job::setAttributes(const JobAttributes &attributes)
{
    const std::lock_guard lock(m_mutex);
    m_status.attributes = attributes;
}

void Job::setRunPriority(int priority)
{
    const std::lock_guard lock(m_mutex);
    m_status.runPriority = priority;
}

void Job::setTimeSlice(int milliseconds)
{
    const std::lock_guard lock(m_mutex);
    m_status.timeSlice = milliseconds;
}

void Job::setDefaultWait(int seconds)
{
    const std::lock_guard lock(m_mutex);
    m_status.defaultWait = seconds;
}

void Job::setPurge(bool purge)
{
    const std::lock_guard lock(m_mutex);
    m_status.purge = purge;
}

void Job::hold()
{
    const std::lock_guard lock(m_mutex);
    m_status.held = true;
}

void Job::release()
{
    {
        // The flag changes under the lock, and waiters are woken after the lock is released.
        const std::lock_guard lock(m_mutex);
        m_status.held = false;
    }
    m_released.notify_all();
}

bool Job::waitWhileHeld()
{
    std::unique_lock lock(m_mutex);
    // waitingWhileHeld shows only while a held job is actually waiting here.
    m_status.waitingWhileHeld = m_status.held;
    // The wait also ends when the job is ended; false then tells the caller the job is over.
    m_released.wait(lock, [this] { return !m_status.held || m_ended; });
    m_status.waitingWhileHeld = false;
    return !m_ended;
}

void Job::setEnding(std::function<void()> end)
{
    const std::lock_guard lock(m_mutex);
    m_end = std::move(end);
}

bool Job::end()
{
    {
        const std::lock_guard lock(m_mutex);
        // Without an ending callback the job cannot be ended, and it stays as it is.
        if (!m_end)
            return false;
        // m_ended is set before the callback, and waiters are woken afterwards, so a job held in
        // waitWhileHeld returns false.
        m_ended = true;
        // Under the lock, so that the owner cannot clear it while it runs.
        m_end();
    }
    m_released.notify_all();
    return true;
}

bool Job::isEnded() const
{
    const std::lock_guard lock(m_mutex);
    return m_ended;
}
