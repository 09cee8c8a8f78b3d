/*
 * Hands each formatted event to the systemd journal as one entry carrying a priority and the
 * program's identifier.
 */
#include "platform/service/JournalEventLog.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

JournalEventLog::JournalEventLog(const QString &identifier, QString messageFormat)
    : EventLog(std::move(messageFormat)), m_identifier(identifier.toUtf8())
{
}

void JournalEventLog::send(Type type, const QString &message)
{
    // Error maps to LOG_ERR and every other type to LOG_INFO; the variadic field list must end
    // with a null pointer.
    sd_journal_send("MESSAGE=%s", message.toUtf8().constData(),
                    "PRIORITY=%i", type == Type::Error ? LOG_ERR : LOG_INFO,
                    "SYSLOG_IDENTIFIER=%s", m_identifier.constData(),
                    nullptr);
}
