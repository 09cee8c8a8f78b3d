#pragma once

#include "hostsim/policies/PolicyBook.h"
#include "hostsim/server/RequestGuard.h"

#include <memory>

class HostSession;

// The exit program of the host's own request protocol, the database-server interface:
// every request of a signed-on session is checked against the policies in force for
// its user at the host's clock. A refused request ends with the host's message and is
// logged; an allowed one may run as a proxy profile and is logged when audited. The
// first allowed request of a session that policies govern is logged as its connection.
// A security officer (see HostAuthority) is never refused, so that no policy locks the
// host out.
class PolicyGuard : public RequestGuard
{
public:
    // The interface key of the host's request protocol in YKEXIT and YKMONSEC.
    static QString databaseServer();
    // The statement or command a request carries, else the program it calls.
    static QString operationText(const CallRequest &request);

    PolicyGuard(HostSession &session, std::shared_ptr<const PolicyBook> book);

    Admission admit(const CallRequest &request) override;

private:
    QString group();
    void logConnection(bool accepted, const QString &reason);
    void logOperation(const CallRequest &request, const QString &profile);

    HostSession &m_session;
    std::shared_ptr<const PolicyBook> m_book;
    std::optional<QString> m_group; // the user's group, read once
    bool m_connectionLogged = false;
};
