/*
 * Answers a program call with one row for each object lock conflict that ObjectLocks reads from
 * the data directory. Rows can be narrowed to one job given by JOBNUM, JOBUSER and JOBNAME, and
 * WaitingJobs fills in the columns for both jobs.
 */
#include "hostsim/waits/LockWaitsProgram.h"

#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/ObjectLocks.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/waits/WaitingJobs.h"

void LockWaitsProgram::run(ProgramCall &call, HostSession &session)
{
    HostContext &host = session.context();
    const QStringList named = {call.text(QStringLiteral("JOBNUM")).trimmed(),
                               call.text(QStringLiteral("JOBUSER")).trimmed(),
                               call.text(QStringLiteral("JOBNAME")).trimmed()};
    // The job is matched as number/user/name, for example 123456/USER1/JOB1; all three blank give
    // //, which keeps every conflict.
    const QString only = named.join(u'/');
    const bool all = only == QLatin1String("//");
    QList<QStringList> rows;
    for (const ObjectLocks::Conflict &conflict : ObjectLocks(host.storage().dataDir()).conflicts()) {
        if (!all && conflict.waiter != only && conflict.holder != only)
            continue;
        // Text before the first space is the object and the rest is the member: LIB/FILE MBR gives
        // LIB/FILE and MBR, and with no space the member is empty.
        const QString object = conflict.object.section(u' ', 0, 0);
        const QString member = conflict.object.section(u' ', 1);
        // Seconds are truncated to whole seconds: 2999 ms shows as 2.
        rows << WaitingJobs::values(host.jobs(), conflict.waiter) + QStringList{object, member, conflict.waiterState}
                    + WaitingJobs::values(host.jobs(), conflict.holder)
                    + QStringList{conflict.holderState, QString::number(conflict.waitedMs / 1000)};
    }
    CallHelpers::sendRows(call,
                          WaitingJobs::fields(QStringLiteral("WAITER"))
                              + QList<FieldDescription>{FieldDescription(QStringLiteral("OBJECT"), Wire::RemoteChar, 21),
                                                        FieldDescription(QStringLiteral("MEMBER"), Wire::RemoteChar, 10),
                                                        FieldDescription(QStringLiteral("WAITLOCK"), Wire::RemoteChar, 8)}
                              + WaitingJobs::fields(QStringLiteral("HOLDER"))
                              + QList<FieldDescription>{FieldDescription(QStringLiteral("HOLDLOCK"), Wire::RemoteChar, 8),
                                                        FieldDescription(QStringLiteral("WAITSECS"), Wire::RemoteLongLong, 8)},
                          rows);
}
