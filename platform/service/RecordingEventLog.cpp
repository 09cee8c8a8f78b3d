/*
 * Stores each sent event in a list guarded by one mutex: readers copy the list under the lock, and
 * a condition variable wakes the waiters of waitFor() each time send() appends.
 */
#include "platform/service/RecordingEventLog.h"

#include <QStringList>

#include <algorithm>
#include <chrono>

RecordingEventLog::RecordingEventLog(QString messageFormat)
    : EventLog(std::move(messageFormat))
{
}

QList<RecordingEventLog::Event> RecordingEventLog::events() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy, so callers iterate without holding the lock.
    return m_events;
}

QStringList RecordingEventLog::messages(Type type) const
{
    QStringList messages;
    // Works on the snapshot from events(), so events sent meanwhile are not included.
    for (const Event &event : events()) {
        if (event.type == type)
            messages.append(event.message);
    }
    return messages;
}

bool RecordingEventLog::waitFor(const QString &text, int milliseconds) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked before the first wait and after each wakeup, so text that is
    // already recorded returns true at once, and a spurious wakeup only rechecks.
    return m_written.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        return std::any_of(m_events.cbegin(), m_events.cend(),
                           [&](const Event &event) { return event.message.contains(text); });
    });
}

void RecordingEventLog::send(Type type, const QString &message)
{
    {
        const std::lock_guard lock(m_mutex);
        m_events.append({type, message});
    }
    // Notifies after the lock is released, so a woken waiter does not block straight away on the
    // still-held mutex.
    m_written.notify_all();
}
