#include "platform/service/StreamEventLog.h"

#include <syslog.h>

StreamEventLog::StreamEventLog(std::FILE *stream, QString messageFormat)
    : EventLog(std::move(messageFormat)), m_stream(stream)
{
}

// A message of several lines stays one event: its line breaks are written as "\n".
void StreamEventLog::send(Type type, const QString &message)
{
    QString line = message;
    line.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const std::lock_guard lock(m_mutex);
    std::fprintf(m_stream, "<%d>%s\n", type == Type::Error ? LOG_ERR : LOG_INFO,
                 line.toUtf8().constData());
    std::fflush(m_stream);
}
