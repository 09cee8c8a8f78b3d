/*
 * The time is read and set under a mutex; moveTo sets it before the tasks run, so each task sees
 * the new time both as its argument and through time().
 */
#include "hostsim/server/HostClock.h"

QDateTime HostClock::time() const
{
    const std::lock_guard lock(m_mutex);
    return m_time;
}

void HostClock::setTime(const QDateTime &now)
{
    const std::lock_guard lock(m_mutex);
    m_time = now;
}

void HostClock::addTask(Task task)
{
    m_tasks.push_back(std::move(task));
}

void HostClock::moveTo(HostContext &host, const QDateTime &now)
{
    setTime(now);
    for (const Task &task : m_tasks)
        task(host, now);
}
