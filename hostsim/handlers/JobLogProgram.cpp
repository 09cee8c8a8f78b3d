/*
 * Returns the session's job log: the message count, the job name, and each record as a row of one
 * Char field of JobLog::RecordLength.
 */
#include "hostsim/handlers/JobLogProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"

void JobLogProgram::run(ProgramCall &call, HostSession &session)
{
    const JobLog &log = session.jobLog();
    // Capped at 32767, the largest signed 16-bit value: 40000 messages report 32767, while every
    // record is still sent.
    call.setOutput(QStringLiteral("NUMMSGS"), qint64(qMin(log.count(), 32767)));
    call.setOutput(QStringLiteral("JOB"), session.jobName());
    QList<QStringList> rows;
    for (const QString &record : log.records())
        rows << QStringList{record};
    CallHelpers::sendRows(call, {FieldDescription(QStringLiteral("DATA"), Wire::RemoteChar, JobLog::RecordLength)},
                          rows);
}
