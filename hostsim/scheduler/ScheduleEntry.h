#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

// One row of YKSCD as the host's job scheduler reads it: when it runs and what.
// Weekly entries run on their days, monthly ones on their days in their weeks of
// the month ((1) to (4): days 1-7 to 22-28; (*LAST): the last seven days), once
// entries on their date (or, with the date *CURRENT, as soon as they are seen);
// never on an omitted date.
class ScheduleEntry
{
public:
    // From the row's columns, in YKSCD order.
    static ScheduleEntry fromRow(const QVariantList &row);

    qint64 id() const { return m_id; }
    QString type() const { return m_type; }
    QString jobName() const { return m_jobName; }
    bool isOnce() const { return m_frequency == Frequency::Once; }
    // The command as the host runs it: the column holds it with its quotes doubled.
    QString command() const { return m_command; }

    // Its due times after `from`, up to and including `to`, in order.
    QList<QDateTime> runsBetween(const QDateTime &from, const QDateTime &to) const;

private:
    enum class Frequency { Weekly, Monthly, Once, Unknown };

    bool runsOn(const QDate &day) const;

    qint64 m_id = 0;
    QString m_type;
    QString m_jobName;
    Frequency m_frequency = Frequency::Unknown;
    QSet<int> m_days;  // 1 Monday to 7 Sunday
    QSet<int> m_weeks; // 1 to 4, 5 the last
    QDate m_date;
    bool m_now = false; // *CURRENT: a *ONCE entry is due when first seen
    QTime m_time;
    QSet<QDate> m_omitted;
    QString m_command;
};
