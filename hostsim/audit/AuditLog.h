#pragma once

#include "hostsim/jobs/JobLog.h"

#include <QDateTime>
#include <QString>

class HostContext;
class RecordLog;
struct MonitoringPolicy;

// What the monitoring policies record in the data library for the audit reports: each
// audited connection and request with the accounting code in force (YKAUDLOG), and
// the job logs kept when a session ends (YKAUDJOBL).
namespace AuditLog {

struct Entry
{
    QDateTime when;
    QString profile;
    QString job;
    QString exitType;
    QString accountingCode;
    QString kind; // "CONNECT" (text: the client's address) or "REQUEST" (its statement)
    QString text;
};

// Written apart from the session's transaction (see RecordLog).
bool add(RecordLog &log, const Entry &entry, QString *error);
// Written on a connection of its own: the session's is closing. `profile` is the
// signed-on user whose job it was.
bool keepJobLog(const HostContext &host, const QString &job, const QString &profile, const MonitoringPolicy &policy,
                const QList<JobLog::Entry> &entries, QString *error);

} // namespace AuditLog
