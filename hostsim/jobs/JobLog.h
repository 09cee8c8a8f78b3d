#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The messages of one session's job. Kept in memory for the session's lifetime;
// the oldest are dropped beyond a limit.
class JobLog
{
public:
    static constexpr int MaxMessages = 1000;
    static constexpr int RecordLength = 132;

    void add(const HostMessage &message, const QString &severity = QStringLiteral("*DIAG"));
    int count() const { return int(m_entries.size()); }

    // The log as records of 132 characters, most recent message first: a marker,
    // then 131 characters of text. A message longer than one record continues in
    // the next ones; every record of it but the last is marked "M".
    QStringList records() const;

private:
    struct Entry
    {
        QDateTime time;
        QString severity;
        HostMessage message;
    };
    QList<Entry> m_entries;
};
