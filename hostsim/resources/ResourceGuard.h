#pragma once

#include "hostsim/resources/StatementGovernor.h"
#include "hostsim/server/RequestGuard.h"

#include <memory>

class HostSession;

// The resource governor of the host's own request protocol (the ODBC/JDBC interface):
// each SQL request of a signed-on session is governed as a statement of its job (see
// StatementGovernor). What it judges is the statement the request's program runs
// (HostSession::servedStatement); what it logs of a request is kept before the request
// runs, or the request does not run.
class ResourceGuard : public RequestGuard
{
public:
    ResourceGuard(HostSession &session, std::shared_ptr<const GovernorBook> book,
                  std::shared_ptr<ExitInstallation> exits);

    Admission admit(const CallRequest &request) override;

private:
    HostSession &m_session;
    StatementGovernor m_governor;
};
