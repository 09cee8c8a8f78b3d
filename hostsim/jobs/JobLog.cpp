/*
 * Keeps a job's messages under one mutex, taken for the whole of each method, so the job's thread
 * can add while other threads read copies. The list is capped at MaxMessages by dropping the
 * oldest, and records() lays it out newest first in fixed 132-character records.
 */
#include "hostsim/jobs/JobLog.h"

namespace {
// One character of every record is the continuation marker, so 131 are left for text.
constexpr int TextLength = JobLog::RecordLength - 1;
}

void JobLog::add(const HostMessage &message, const QString &severity)
{
    const std::lock_guard lock(m_mutex);
    m_entries.append({QDateTime::currentDateTime(), severity, message});
    if (m_entries.size() > MaxMessages)
        m_entries.removeFirst();
}

QList<JobLog::Entry> JobLog::entries() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries;
}

int JobLog::count() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

QStringList JobLog::records() const
{
    const std::lock_guard lock(m_mutex);
    QStringList records;
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry) {
        const QString line = QStringLiteral("%1 %2 %3 %4")
                                 .arg(entry->message.id.leftJustified(7),
                                      entry->severity.leftJustified(9),
                                      entry->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                      entry->message.text.simplified());
        // A 300-character line gives records at 0, 131 and 262: the first two are marked M and the
        // last holds 38 characters padded to 131. A line of exactly 131 characters is one unmarked
        // record.
        for (qsizetype start = 0; start < line.size(); start += TextLength) {
            const bool continued = start + TextLength < line.size();
            records << (continued ? QStringLiteral("M") : QStringLiteral(" "))
                           + line.mid(start, TextLength).leftJustified(TextLength);
        }
    }
    return records;
}
