/*
 * Turns audit entries and a finished job's log into parameterised inserts against the data
 * library, for callers to keep as host records.
 */
#include "hostsim/audit/AuditLog.h"

#include "hostsim/audit/AuditBook.h"
#include "hostsim/policies/PolicyLog.h"
#include "hostsim/storage/HostNames.h"

HostRecord AuditLog::row(const Entry &entry)
{
    // LOGDATE is the first ten characters of the same timestamp text. TEXT is cut to 2000
    // characters, the size of its VARCHAR column.
    const QString time = PolicyLog::timestamp(entry.when);
    return {HostNames::dataLibrary,
            QStringLiteral("INSERT INTO YKDATA.YKAUDLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, ACGCDE, KIND, TEXT) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {time, time.left(10), entry.profile, entry.job, entry.exitType, entry.accountingCode, entry.kind,
             entry.text.left(2000)}};
}

QList<HostRecord> AuditLog::jobLog(const QString &job, const QString &profile, const MonitoringPolicy &policy,
                                   const QList<JobLog::Entry> &entries)
{
    QList<HostRecord> rows;
    // SEQ numbers the entries from 1 in the order given. An empty log gives no rows.
    int sequence = 0;
    for (const JobLog::Entry &entry : entries)
        rows.append({HostNames::dataLibrary,
                     QStringLiteral("INSERT INTO YKDATA.YKAUDJOBL (JOBNAME, SEQ, OUTQ, LIBQ, LOGTIME, MSGID, TEXT, PROFILE) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {job, ++sequence, policy.outputQueue, policy.outputQueueLibrary, PolicyLog::timestamp(entry.time),
                      entry.message.id, entry.message.text, profile}});
    return rows;
}
