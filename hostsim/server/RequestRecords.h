#pragma once

#include "hostsim/server/HostRecord.h"
#include "hostsim/server/RequestGuard.h"

#include <QList>

#include <functional>

class HostContext;
class HostSession;
class JobLog;
class SqlRunner;

// What a guard records of the requests of one session, or of the statements of one
// job (see RecordWriter), kept, all of it, before the request runs. A request whose
// records could not be kept does not run, unless it is the security officer's: that
// one runs with the failure in its job log, so that no failure to record locks the
// host out (a full disk, say). A request refused anyway is refused as its guard says,
// the failure in its job log.
class RequestRecords
{
public:
    explicit RequestRecords(HostSession &session);
    // The records of the statements `sql`'s job runs, as its user.
    RequestRecords(HostContext &host, SqlRunner &sql);

    void add(HostRecord record);
    // Keeps what was added since the last call; `admission` when kept (or when the
    // request runs anyway), else the request's refusal.
    RequestGuard::Admission keep(RequestGuard::Admission admission);

private:
    HostContext &m_host;
    std::function<QString()> m_user;
    std::function<JobLog &()> m_jobLog;
    QList<HostRecord> m_records;
};
