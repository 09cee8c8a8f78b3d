#include "hostsim/jobs/Job.h"

namespace {

timespec threadCpu()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now;
}

qint64 microsecondsBetween(const timespec &from, const timespec &to)
{
    return (qint64(to.tv_sec) - qint64(from.tv_sec)) * 1000000 + (qint64(to.tv_nsec) - qint64(from.tv_nsec)) / 1000;
}

} // namespace

Job::Job(int number, const QString &user, const QString &name, Type type, const QString &subsystem)
    : m_qualifiedName(QStringLiteral("%1/%2/%3").arg(number, 6, 10, QLatin1Char('0')).arg(user, name))
    , m_started(QDateTime::currentDateTime())
{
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
    status.elapsedMilliseconds = m_started.msecsTo(QDateTime::currentDateTime());
    return status;
}

void Job::setClient(const QString &address, quint16 port)
{
    const std::lock_guard lock(m_mutex);
    m_status.clientAddress = address;
    m_status.clientPort = port;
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
    m_status.lastStatement = std::exchange(m_status.currentStatement, QString());
    ++m_status.statements;
    m_status.rows += rows;
}

Job::Working::Working(Job &job)
    : m_job(job)
    , m_start(threadCpu())
{
}

Job::Working::~Working()
{
    const qint64 used = microsecondsBetween(m_start, threadCpu());
    const std::lock_guard lock(m_job.m_mutex);
    m_job.m_status.cpuMicroseconds += used;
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

void Job::hold()
{
    const std::lock_guard lock(m_mutex);
    m_status.held = true;
}

void Job::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_status.held = false;
    }
    m_released.notify_all();
}

bool Job::waitWhileHeld()
{
    std::unique_lock lock(m_mutex);
    m_status.waitingWhileHeld = m_status.held;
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
        if (!m_end)
            return false;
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
