#pragma once

#include <QDateTime>
#include <QString>

// Instants as the repository writes them: the local time, "yyyy-MM-dd hh:mm:ss.zzz".
// Working out the local time looks at the system's time zone file each time, so the
// offset from UTC is kept for a minute at a time: it is the same at both ends of that
// minute, and no zone changes its offset twice within one. The date's text is kept
// for its day: the writer writes the time of every run.
class LocalTimeText
{
public:
    QString of(const QDateTime &instant);

private:
    static constexpr qint64 KeptMilliseconds = 60 * 1000;
    static constexpr qint64 DayMilliseconds = 24 * 60 * 60 * 1000;

    // The instants (UTC milliseconds) the kept offset holds for; none at first.
    qint64 m_from = 1;
    qint64 m_to = 0;
    int m_offset = 0; // seconds ahead of UTC
    // The local day (days since 1970-01-01) whose "yyyy-MM-dd " is kept; none at first.
    qint64 m_day = 0;
    QString m_date;
};
