/*
 * Collects the records of one session's requests, or of one job's statements, and hands them all
 * to the host's record writer in a single keep() call. Whether that call succeeds decides if the
 * admission stands. The user and the job log are looked up again each time they are needed,
 * through the session or the job's SQL.
 */
#include "hostsim/server/RequestRecords.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/RecordWriter.h"
#include "hostsim/sql/SqlRunner.h"

#include <utility>

RequestRecords::RequestRecords(HostSession &session)
    : m_host(session.context())
    , m_user([&session] { return session.userId(); })
    , m_jobLog([&session]() -> JobLog & { return session.jobLog(); })
{
}

RequestRecords::RequestRecords(HostContext &host, SqlRunner &sql)
    : m_host(host)
    , m_user([&sql] { return sql.user(); })
    , m_jobLog([&sql]() -> JobLog & { return sql.job().log(); })
{
}

void RequestRecords::add(HostRecord record)
{
    m_records << std::move(record);
}

RequestGuard::Admission RequestRecords::keep(RequestGuard::Admission admission)
{
    QString error;
    // std::exchange empties the list before the attempt, so records that could not be kept are
    // dropped, not retried with the next request.
    if (m_host.records().keep(std::exchange(m_records, {}), &error))
        return admission;
    if (admission.refusal || m_host.authority().isSecurityOfficer(m_user())) {
        m_jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Record not written: %1").arg(error)});
        return admission;
    }
    return {HostMessage{QStringLiteral("CPF9898"),
                        QStringLiteral("Request not run: its audit record could not be written (%1).").arg(error)},
            {}};
}
