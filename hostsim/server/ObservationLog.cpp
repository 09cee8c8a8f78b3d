/*
 * Records what the host observes in three bounded logs: calls, statements and commands. Each entry
 * is filed under a job name and charged an estimated byte size, so each log can keep its latest
 * entries within the settings' bounds. One mutex guards all three logs. Calls carry their own job
 * name; statements and commands take the name that the running thread's JobScope set.
 */
#include "hostsim/server/ObservationLog.h"

#include "hostsim/server/HostSettings.h"

namespace {
// Each thread has its own copy, so concurrent sessions never see each other's job. Outside a
// JobScope it is empty, and entries logged then have an empty job name.
thread_local QString currentJob;

// What an entry holds, roughly: its texts and their bookkeeping.
constexpr qint64 EntryOverhead = 64;

qint64 sizeOf(const QString &text)
{
    // For example, "SELECT 1" (8 characters) counts as 64 + 8 * 2 = 80 bytes.
    return EntryOverhead + text.size() * qint64(sizeof(QChar));
}

qint64 sizeOf(const ReceivedCall &call)
{
    qint64 size = sizeOf(call.job) + sizeOf(call.user) + sizeOf(call.program) + sizeOf(call.library);
    for (const QString &name : call.parameterNames)
        size += 2 * sizeOf(name) + sizeOf(call.parameters.value(name));
    for (const QByteArray &bytes : call.byteParameters)
        size += EntryOverhead + bytes.size();
    return size;
}

} // namespace

ObservationLog::ObservationLog(const HostSettings &settings)
    : m_keepAfterSession(settings.keepLogsAfterSession)
    , m_calls(settings.logEntries, settings.logBytes)
    , m_statements(settings.logEntries, settings.logBytes)
    , m_commands(settings.logEntries, settings.logBytes)
{
}

ObservationLog::JobScope::JobScope(const QString &job)
{
    currentJob = job;
}

ObservationLog::JobScope::~JobScope()
{
    currentJob.clear();
}

void ObservationLog::recordCall(const ReceivedCall &call)
{
    const std::lock_guard lock(m_mutex);
    // The call's own job is used, not the thread's, so calls recorded outside a JobScope still
    // leave with their session.
    m_calls.add(call.job, call, sizeOf(call));
}

void ObservationLog::recordStatement(const QString &statement)
{
    const std::lock_guard lock(m_mutex);
    m_statements.add(currentJob, statement, sizeOf(statement));
}

void ObservationLog::recordCommand(const QString &command)
{
    const std::lock_guard lock(m_mutex);
    m_commands.add(currentJob, command, sizeOf(command));
}

QList<ReceivedCall> ObservationLog::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls.values();
}

QStringList ObservationLog::statements() const
{
    const std::lock_guard lock(m_mutex);
    return m_statements.values();
}

QStringList ObservationLog::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands.values();
}

void ObservationLog::clear()
{
    const std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_statements.clear();
    m_commands.clear();
}

void ObservationLog::sessionEnded(const QString &job)
{
    // Read before locking because it is const and set only at construction.
    if (m_keepAfterSession)
        return;
    const std::lock_guard lock(m_mutex);
    m_calls.removeJob(job);
    m_statements.removeJob(job);
    m_commands.removeJob(job);
}

qint64 ObservationLog::heldBytes() const
{
    const std::lock_guard lock(m_mutex);
    // The sum of the three logs' own byte estimates, read under one lock so the three agree.
    return m_calls.bytes() + m_statements.bytes() + m_commands.bytes();
}
