#include "hostsim/server/RequestRecords.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/RecordWriter.h"

#include <utility>

RequestRecords::RequestRecords(HostSession &session)
    : m_session(session)
{
}

void RequestRecords::add(HostRecord record)
{
    m_records << std::move(record);
}

RequestGuard::Admission RequestRecords::keep(RequestGuard::Admission admission)
{
    QString error;
    HostContext &host = m_session.context();
    if (host.records().keep(std::exchange(m_records, {}), &error))
        return admission;
    if (admission.refusal || host.authority().isSecurityOfficer(m_session.userId())) {
        m_session.jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Record not written: %1").arg(error)});
        return admission;
    }
    return {HostMessage{QStringLiteral("CPF9898"),
                        QStringLiteral("Request not run: its audit record could not be written (%1).").arg(error)},
            {}};
}
