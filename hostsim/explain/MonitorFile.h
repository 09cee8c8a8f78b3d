#pragma once

#include "hostsim/explain/PlanExplainer.h"

#include <QDateTime>

class SqliteConnection;
struct SqlError;

// The database monitor's output file: the columns the host's monitor writes, and the
// records of one explained statement. Start and end times (QQSTIM, QQETIM) are
// seconds since midnight, so that their difference is the step's time in seconds.
namespace MonitorFile {

struct Job
{
    QString name; // number/user/name
    QString user;
    QString statement;
    QDateTime start;
};

bool create(SqliteConnection &connection, const QString &schema, const QString &file, bool replace,
            SqlError *error);
// Writes a first record for the job, the records in order, and the statement's record.
bool append(SqliteConnection &connection, const QString &schema, const QString &file, const Job &job,
            const QList<MonitorRecord> &records, SqlError *error);

} // namespace MonitorFile
