#pragma once

#include "platform/service/EventLog.h"

#include <QByteArray>

// Events to the systemd journal, under the program's identifier, with priority
// "err" or "info".
class JournalEventLog : public EventLog
{
public:
    JournalEventLog(const QString &identifier, QString messageFormat);

protected:
    void send(Type type, const QString &message) override;

private:
    QByteArray m_identifier;
};
