/*
 * Sends one row for each object in the QTEMP of a job the caller controls. Every row carries the
 * same figure, the storage of all of QTEMP in kilobytes.
 */
#include "hostsim/workmanagement/TempObjectsProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/workmanagement/JobControl.h"

void TempObjectsProgram::run(ProgramCall &call, HostSession &session)
{
    const auto job = JobControl::controlled(call, session, call.text(QStringLiteral("JOB")));
    if (!job)
        return;
    const Job::Status status = job->status();
    // Rounds up: 0 bytes gives 0, 1 and 1024 bytes give 1, and 1025 bytes give 2.
    const QString kilobytes = QString::number((status.tempBytes + 1023) / 1024);
    QList<QStringList> rows;
    // With no objects there are no rows, so the QTEMP total is not sent at all.
    for (const Job::TempObject &object : status.tempObjects)
        rows << QStringList{object.name, QStringLiteral("*FILE"), object.attribute, kilobytes};
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("OBJECT"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("TYPE"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("ATTRIBUTE"), Wire::RemoteChar, 10),
                           FieldDescription(QStringLiteral("QTEMPKB"), Wire::RemoteLongLong, 8)},
                          rows);
}
