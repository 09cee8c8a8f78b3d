#pragma once

#include "platform/service/EventLog.h"

#include <QList>

#include <condition_variable>
#include <mutex>

// Keeps every event in memory, for tests to read; waits for events written on other
// threads.
class RecordingEventLog : public EventLog
{
public:
    struct Event
    {
        Type type;
        QString message;
    };

    explicit RecordingEventLog(QString messageFormat = QStringLiteral("%1"));

    QList<Event> events() const;
    // The messages of one type, in the order written.
    QStringList messages(Type type) const;
    // Waits until an event's message contains `text`; false after `milliseconds`.
    bool waitFor(const QString &text, int milliseconds) const;

protected:
    void send(Type type, const QString &message) override;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_written;
    QList<Event> m_events;
};
