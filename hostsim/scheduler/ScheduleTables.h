#pragma once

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

private:
    const HostStorage &m_storage;
};
