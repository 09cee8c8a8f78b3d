/*
 * Fits StatementGovernor to the host's request protocol, with one guard per session.
 */
#include "hostsim/resources/ResourceGuard.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"

ResourceGuard::ResourceGuard(HostSession &session, std::shared_ptr<const GovernorBook> book,
                             std::shared_ptr<ExitInstallation> exits)
    : m_session(session)
    , m_governor(session.context(), StatementGovernor::requests(), std::move(book), std::move(exits),
                 RequestRecords(session))
{
}

RequestGuard::Admission ResourceGuard::admit(const CallRequest &)
{
    // The request itself is not read: the governor judges the session's served statement with the
    // session's SQL and user.
    return {m_governor.judge(m_session.servedStatement(), m_session.sql(), m_session.userId()), {}};
}
