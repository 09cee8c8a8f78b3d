#pragma once

#include <QDateTime>
#include <QString>

class HostStorage;

// The job schedule of a new host: the product's schedule entry table YKSCD, the
// link tables of its two editors (YKSCDCOL by schedule id, YKDTACOL by profile)
// with their views YKSCDCOLV and YKVDSCD, the job descriptions the schedules run
// under, and the system's history of scheduled job runs QSYS/HSJOBHST.
class ScheduleTables
{
public:
    explicit ScheduleTables(const HostStorage &storage);

    bool create(QString *error) const;
    // Runs the history still shows as active were cut off when the host stopped: they
    // are recorded as ended abnormally. Only while no server runs jobs on the folder.
    bool endInterruptedRuns(QString *error) const;
    // When the scheduler last looked for due entries (kept to the minute), so that a
    // start can run what fell due while the host was down. Invalid when never.
    QDateTime lastChecked() const;
    void noteChecked(const QDateTime &time) const;
    // Whether the entry already ran for the time it was due at.
    bool ranFor(qint64 scheduleId, const QDateTime &due) const;
    static QString historyTime(const QDateTime &time);

private:
    const HostStorage &m_storage;
};
