/*
 * Answers YKLSTJOB. It walks the host context's job list and sends one row per job whose name
 * equals the trimmed, upper-cased NAME parameter. When NAME is empty or *ALL, it sends every job.
 */
#include "hostsim/usage/ListJobsProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void ListJobsProgram::run(ProgramCall &call, HostSession &session)
{
    const QString name = call.text(QStringLiteral("NAME")).trimmed().toUpper();
    const bool all = name.isEmpty() || name == QLatin1String("*ALL");
    QList<QStringList> rows;
    for (const std::shared_ptr<Job> &job : session.context().jobs().list()) {
        const Job::Status status = job->status();
        // The comparison is exact: only the parameter is made upper case, and a trailing '*' is
        // not treated as generic.
        if (!all && status.name != name)
            continue;
        // PROFILE falls back to the job's user when no current user is set. For example, a job of
        // user QUSER with no current user is listed with PROFILE QUSER.
        rows << QStringList{status.name, status.user, status.number,
                            status.currentUser.isEmpty() ? status.user : status.currentUser, status.subsystem};
    }
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("NAME"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("USER"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("NUMBER"), Wire::RemoteChar, 6),
                           FieldDescription(QStringLiteral("PROFILE"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("SUBSYSTEM"), Wire::RemoteChar, 10)},
                          rows);
}
