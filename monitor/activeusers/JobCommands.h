#pragma once

#include "monitor/activeusers/QualifiedJob.h"

#include <QString>

// The host commands of the active users window's job actions, for one job.
namespace JobCommands {

// "DSPJOB JOB(<job>) OUTPUT(*PRINT) OPTION(<option>)"
QString display(const QualifiedJob &job, const QString &option);
QString hold(const QualifiedJob &job);
QString release(const QualifiedJob &job);
QString end(const QualifiedJob &job);

} // namespace JobCommands
