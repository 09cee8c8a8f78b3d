#pragma once

#include "hostsim/jobs/HostMessage.h"

#include "hostaccess/wire/FieldDescription.h"

#include <QList>
#include <QString>
#include <QStringList>

class JobTable;

// What the wait lists share: a job named in them, as its number, user and name
// columns and the state word it shows now, and whether a job still runs.
namespace WaitingJobs {

// WAITERNUM, WAITERUSER, WAITERNAME, WAITERSTATE and WAITERCURUSR for the prefix
// "WAITER": the current user is the profile the job works for (a session's signed-on
// user, where its job user is QUSER). Field names stay within the wire's 12 characters.
QList<FieldDescription> fields(const QString &prefix);
// The values of those fields for a qualified job name; state and profile are blank for
// a job that has gone.
QStringList values(const JobTable &jobs, const QString &qualified);
// Active and not ended.
bool isRunning(const JobTable &jobs, const QString &qualified);
// The host's message for a parameter value it does not take.
HostMessage notValid(const QString &value, const QString &parameter);

} // namespace WaitingJobs
