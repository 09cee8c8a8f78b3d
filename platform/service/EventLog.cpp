/*
 * Formats each event's text into the message format, then passes it to the subclass's send.
 */
#include "platform/service/EventLog.h"

EventLog::EventLog(QString messageFormat)
    : m_messageFormat(std::move(messageFormat))
{
}

EventLog::~EventLog() = default;

void EventLog::write(Type type, const QString &text)
{
    send(type, m_messageFormat.arg(text));
}
