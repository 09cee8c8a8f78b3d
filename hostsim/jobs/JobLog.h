#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <mutex>

// The messages of one job. Kept in memory for the job's lifetime; the oldest are
// dropped beyond a limit. Thread-safe: the job adds, others may read.
class JobLog
{
public:
    static constexpr int MaxMessages = 1000;
    static constexpr int RecordLength = 132;

    struct Entry
    {
        QDateTime time;
        QString severity;
        HostMessage message;
    };

    void add(const HostMessage &message, const QString &severity = QStringLiteral("*DIAG"));
    // The messages, oldest first.
    QList<Entry> entries() const;
    int count() const;

    // The log as records of 132 characters, most recent message first: a marker,
    // then 131 characters of text. A message longer than one record continues in
    // the next ones; every record of it but the last is marked "M".
    QStringList records() const;

private:
    mutable std::mutex m_mutex;
    QList<Entry> m_entries;
};
