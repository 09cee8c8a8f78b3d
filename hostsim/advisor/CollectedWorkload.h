#pragma once

#include "hostsim/advisor/IndexAdvisor.h"

#include <QList>

class SqliteConnection;

// The statements of the usage-tracking repository as a workload: each collected
// statement once, with the number of its runs and their elapsed time together.
namespace CollectedWorkload {

// Every collected run when `profileId` is negative, else the runs of that profile.
// False (with the SQLite error) when the repository cannot be read.
bool read(SqliteConnection &repository, qint64 profileId, QList<WorkloadStatement> *statements, QString *error);

} // namespace CollectedWorkload
