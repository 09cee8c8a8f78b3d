#include "hostsim/audit/AuditLog.h"

#include "hostsim/audit/AuditBook.h"
#include "hostsim/policies/PolicyLog.h"
#include "hostsim/policies/RecordLog.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

bool AuditLog::add(RecordLog &log, const Entry &entry, QString *error)
{
    const QString time = PolicyLog::timestamp(entry.when);
    return log.add(QStringLiteral("INSERT INTO YKDATA.YKAUDLOG (LOGTIME, LOGDATE, PROFILE, JOBNAME, EXITTYPE, ACGCDE, "
                                  "KIND, TEXT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {time, time.left(10), entry.profile, entry.job, entry.exitType, entry.accountingCode, entry.kind,
                    entry.text.left(2000)},
                   error);
}

bool AuditLog::keepJobLog(const HostContext &host, const QString &job, const QString &profile,
                          const MonitoringPolicy &policy, const QList<JobLog::Entry> &entries, QString *error)
{
    const QString path = host.storage().libraryPath(HostNames::dataLibrary);
    int sequence = 0;
    for (const JobLog::Entry &entry : entries) {
        ResultTable ignored;
        SqlError failure;
        if (!SqliteConnection::runOnce(path,
                                       QStringLiteral("INSERT INTO YKAUDJOBL (JOBNAME, SEQ, OUTQ, LIBQ, LOGTIME, MSGID, "
                                                      "TEXT, PROFILE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                       {job, ++sequence, policy.outputQueue, policy.outputQueueLibrary,
                                        PolicyLog::timestamp(entry.time), entry.message.id, entry.message.text, profile},
                                       &ignored, &failure)) {
            *error = failure.text;
            return false;
        }
    }
    return true;
}
