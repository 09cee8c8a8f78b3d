#pragma once

#include "hostsim/jobs/JobLog.h"
#include "hostsim/server/HostRecord.h"

#include <QDateTime>
#include <QString>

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

// The rows, kept as the host's records (see RecordWriter). `profile` is the signed-on
// user whose job it was.
HostRecord row(const Entry &entry);
QList<HostRecord> jobLog(const QString &job, const QString &profile, const MonitoringPolicy &policy,
                         const QList<JobLog::Entry> &entries);

} // namespace AuditLog
