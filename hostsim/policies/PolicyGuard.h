#pragma once

#include "hostsim/policies/PolicyBook.h"
#include "hostsim/policies/PolicyBooks.h"
#include "hostsim/server/RequestGuard.h"
#include "hostsim/server/RequestRecords.h"

#include <memory>

class HostSession;

// The exit program of the host's own request protocol, the database-server interface:
// every request of a signed-on session is checked against the policies in force for
// its user at the host's clock. A refused request ends with the host's message and is
// logged; an allowed one may run as a proxy profile and is logged when audited, before
// it runs (not run when it cannot be: see RequestRecords). The first allowed request
// of a session that policies govern is logged as its connection.
// A security officer (see HostAuthority) is never refused, and runs as a proxy only
// when a security officer wrote the row that names it, so that no policy locks the host
// out; everyone else is refused while a policy book could not be read.
//
// A proxy is a user profile (no group) the request runs as, commands and SQL alike.
// Only a security officer may name as proxy the security officer or a profile with
// *ALLOBJ or *SECADM: a request under a row that names one and that someone else
// wrote is refused, so that no policy raises a user's authority.
class PolicyGuard : public RequestGuard
{
public:
    // The interface key of the host's request protocol in YKEXIT and YKMONSEC.
    static QString databaseServer();
    // The statement or command the request being served runs, as its program reads it,
    // else the program it calls.
    static QString operationText(const HostSession &session, const CallRequest &request);

    PolicyGuard(HostSession &session, std::shared_ptr<const PolicyBook> book, std::shared_ptr<const PolicyBooks> books);

    Admission admit(const CallRequest &request) override;

private:
    Admission decide(const CallRequest &request);
    QString group();
    std::optional<HostMessage> refusal(const PolicyBook::Verdict &verdict);
    std::optional<HostMessage> proxyRefusal(const SecurityPolicy &policy) const;
    void logConnection(bool accepted, const QString &reason);
    void logOperation(const CallRequest &request, const QString &proxy);

    HostSession &m_session;
    std::shared_ptr<const PolicyBook> m_book;
    std::shared_ptr<const PolicyBooks> m_books;
    RequestRecords m_records;
    std::optional<QString> m_group; // the user's group, read once
    bool m_connectionLogged = false;
};
