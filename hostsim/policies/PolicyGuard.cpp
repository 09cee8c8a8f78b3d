/*
 * Decides for each request of a signed-on session whether it runs, as whom, and what it logs.
 * decide looks up the verdict for the user, the user's group and the database-server interface at
 * the host clock. For anyone but a security officer, refusal then checks for unread books, a
 * denying row and a refused proxy. Finally a proxy may be chosen and an audited operation logged.
 * admit hands the result to RequestRecords together with the records that decide added.
 */
#include "hostsim/policies/PolicyGuard.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/policies/PolicyLog.h"
#include "hostsim/policies/ProxyRule.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/users/UserStore.h"

#include "hostaccess/wire/CallRequest.h"

namespace {

const QString refusedReason = QStringLiteral("Access refused by security policy");

} // namespace

QString PolicyGuard::databaseServer()
{
    return QStringLiteral("ODBC");
}

// What ran, not what else the request carries: a parameter the program does not run,
// or text past the length it runs, would otherwise stand in the record for what ran.
QString PolicyGuard::operationText(const HostSession &session, const CallRequest &request)
{
    // A served statement wins over a served command; blank texts are skipped, and the program name
    // is the fallback.
    for (const QString &text : {session.servedStatement(), session.servedCommand()}) {
        if (!text.trimmed().isEmpty())
            return text.trimmed();
    }
    return request.program;
}

PolicyGuard::PolicyGuard(HostSession &session, std::shared_ptr<const PolicyBook> book,
                         std::shared_ptr<const PolicyBooks> books)
    : m_session(session)
    , m_book(std::move(book))
    , m_books(std::move(books))
    , m_records(session)
{
}

QString PolicyGuard::group()
{
    // Read on first use and cached, so this guard does not see a group changed later in the user
    // store.
    if (!m_group)
        m_group = UserStore(m_session.context().storage()).profile(m_session.userId()).group.toUpper();
    return *m_group;
}

// Whether the proxy may be used now, by the authorities its profile holds now.
std::optional<HostMessage> PolicyGuard::proxyRefusal(const SecurityPolicy &policy) const
{
    // Checked at each request rather than at reload, so the proxy's authorities count as they are
    // now; only the writer flag dates from the reload.
    return ProxyRule::refusal(m_session.context(), {policy.proxyUser, policy.proxyExists, policy.proxyIsGroup},
                              policy.proxyNamedByOfficer);
}

std::optional<HostMessage> PolicyGuard::refusal(const PolicyBook::Verdict &verdict)
{
    // Unread books come first: while any is unread, the request is refused whatever the verdict,
    // and a refused connection is logged each time.
    const QStringList unread = m_books->unread();
    if (!unread.isEmpty()) {
        logConnection(false, QStringLiteral("Policies not read"));
        return HostMessage{QStringLiteral("CPF9898"),
                           QStringLiteral("The host's policies could not be read: %1. Requests are refused until the "
                                          "security officer has them reloaded (YKAUDOPR).")
                               .arg(unread.join(QStringLiteral(", ")))};
    }
    const std::optional<SecurityPolicy> &policy = verdict.policy;
    // No policy means the interface is open, even when policies govern the user but no period
    // covers the time.
    if (!policy)
        return std::nullopt;
    // An exclusion may spare the local ports it names.
    const bool spared = policy->localPort != 0 && policy->localPort == m_session.localPort();
    if (!policy->allowAccess && !spared) {
        logConnection(false, refusedReason);
        return HostMessage{QStringLiteral("CPF9898"),
                           QStringLiteral("User profile %1 is not allowed to use the database server at this time: "
                                          "refused by security policy.")
                               .arg(m_session.userId())};
    }
    // The proxy is checked only for rows that allow access; a refused proxy refuses the request
    // instead of running it as the user.
    if (policy->allowAccess && policy->hasProxy()) {
        if (auto refused = proxyRefusal(*policy)) {
            logConnection(false, QStringLiteral("Proxy profile %1 refused").arg(policy->proxyUser));
            return refused;
        }
    }
    return std::nullopt;
}

RequestGuard::Admission PolicyGuard::admit(const CallRequest &request)
{
    // The records that decide added are kept by m_records along with the admission.
    return m_records.keep(decide(request));
}

RequestGuard::Admission PolicyGuard::decide(const CallRequest &request)
{
    const QString user = m_session.userId();
    const PolicyBook::Verdict verdict
        = m_book->find(user, group(), databaseServer(), m_session.context().clock().time());
    // Officers skip refusal entirely, including the check for unread books.
    const bool officer = m_session.context().authority().isSecurityOfficer(user);
    if (!officer) {
        if (auto refused = refusal(verdict))
            return {std::move(refused), {}};
    }
    // Connections are logged where policies guard them; an unguarded host writes nothing.
    if (verdict.governed && !m_connectionLogged)
        logConnection(true, QString());
    // proxyRefusal is asked again here, so a proxy is used only when it would not refuse; an
    // officer takes the proxy only when an officer wrote the row.
    const std::optional<SecurityPolicy> &policy = verdict.policy;
    Admission admission;
    // An officer lowered to a proxy another writer named could no longer mend the policies.
    if (policy && policy->allowAccess && policy->hasProxy() && !proxyRefusal(*policy)
        && (!officer || policy->proxyNamedByOfficer))
        admission.runAs = policy->proxyUser;
    // "*NONE" is logged when no proxy runs, for example for an officer under a row written by
    // someone else, or for a denying row spared by its port.
    if (policy && policy->audit)
        logOperation(request, admission.runAs.isEmpty() ? QStringLiteral("*NONE") : admission.runAs);
    return admission;
}

void PolicyGuard::logConnection(bool accepted, const QString &reason)
{
    // The record is only added to m_records; writing it is left to RequestRecords.
    m_records.add(PolicyLog::connection({m_session.context().clock().time(), m_session.userId(), databaseServer(),
                                         m_session.clientAddress(), m_session.jobName(), accepted, reason}));
    // Only an accepted connection marks the session as logged, so refusals are logged on every
    // request, and the first allowed request after them is still logged.
    m_connectionLogged = m_connectionLogged || accepted;
}

void PolicyGuard::logOperation(const CallRequest &request, const QString &proxy)
{
    // proxy is "*NONE" or the profile the request runs as.
    m_records.add(PolicyLog::operation({m_session.context().clock().time(), m_session.userId(), proxy,
                                        m_session.jobName(), databaseServer(), operationText(m_session, request)}));
}
