/*
 * Keeps one stop flag under a mutex and wakes every sleeper through a condition variable once it
 * is set. The flag never clears.
 */
#include "pushservice/WorkerStop.h"

#include <chrono>

void WorkerStop::request()
{
    {
        const std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_changed.notify_all();
}

bool WorkerStop::sleep(qint64 milliseconds)
{
    std::unique_lock lock(m_mutex);
    // wait_for returns the predicate, so sleep is true after a full sleep and false when a stop
    // ended it.
    return !m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                               [this] { return m_requested; });
}

bool WorkerStop::stopRequested() const
{
    const std::lock_guard lock(m_mutex);
    return m_requested;
}
