/*
 * Holds the state every session shares behind one mutex: the log of calls, statements and
 * commands, the injected message that is handed out once, and the per-user count of failed
 * sign-ons that sets the delay.
 */
#include "hostsim/HostContext.h"

#include <QRandomGenerator>

namespace {
// Beyond the first failure each one doubles the wait, up to a few seconds.
constexpr int FirstFailureDelayMs = 250;
constexpr int MaxFailureDelayMs = 4000;
} // namespace

// Job numbers start at a random point from 100000 to 899999, so separate simulator runs rarely
// repeat a job name.
HostContext::HostContext(const QString &dataDir)
    : m_storage(dataDir)
    , m_jobNumber(100000 + int(QRandomGenerator::global()->bounded(800000)))
{
}

int HostContext::nextJobNumber()
{
    return ++m_jobNumber;
}

void HostContext::recordCall(const ReceivedCall &call)
{
    const std::lock_guard lock(m_mutex);
    m_calls << call;
}

void HostContext::recordStatement(const QString &statement)
{
    const std::lock_guard lock(m_mutex);
    m_statements << statement;
}

void HostContext::recordCommand(const QString &command)
{
    const std::lock_guard lock(m_mutex);
    m_commands << command;
}

QList<ReceivedCall> HostContext::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

QStringList HostContext::statements() const
{
    const std::lock_guard lock(m_mutex);
    return m_statements;
}

QStringList HostContext::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

void HostContext::clearLog()
{
    const std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_statements.clear();
    m_commands.clear();
}

void HostContext::injectServerMessage(const QString &text)
{
    const std::lock_guard lock(m_mutex);
    m_injectedMessage = text;
}

std::optional<QString> HostContext::takeInjectedMessage()
{
    const std::lock_guard lock(m_mutex);
    // exchange hands the message out and leaves none, so only the next call that asks gets it.
    return std::exchange(m_injectedMessage, std::nullopt);
}

int HostContext::signOnFailed(const QString &user)
{
    const std::lock_guard lock(m_mutex);
    const int failures = ++m_signOnFailures[user];
    if (failures < 2)
        return 0;
    // The first failure waits 0 ms, the second 250, the third 500, then 1000 and 2000, and from
    // the sixth on the 4000 cap; capping the shift at 5 keeps the value from growing without
    // bound.
    return qMin(MaxFailureDelayMs, FirstFailureDelayMs << qMin(failures - 2, 5));
}

void HostContext::signOnSucceeded(const QString &user)
{
    const std::lock_guard lock(m_mutex);
    m_signOnFailures.remove(user);
}
