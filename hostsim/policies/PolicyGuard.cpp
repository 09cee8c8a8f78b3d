#include "hostsim/policies/PolicyGuard.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/policies/PolicyLog.h"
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

QString PolicyGuard::operationText(const CallRequest &request)
{
    for (const char *name : {"SQLSTMT", "SQL", "CMD"}) {
        const auto text = request.text(QLatin1String(name));
        if (text)
            return text.value().trimmed();
    }
    return request.program;
}

PolicyGuard::PolicyGuard(HostSession &session, std::shared_ptr<const PolicyBook> book)
    : m_session(session), m_book(std::move(book))
{
}

QString PolicyGuard::group()
{
    if (!m_group)
        m_group = UserStore(m_session.context().storage()).profile(m_session.userId()).group.toUpper();
    return *m_group;
}

RequestGuard::Admission PolicyGuard::admit(const CallRequest &request)
{
    const QString user = m_session.userId();
    const QDateTime now = m_session.context().clockTime();
    const PolicyBook::Verdict verdict = m_book->find(user, group(), databaseServer(), now);
    const std::optional<SecurityPolicy> &policy = verdict.policy;
    // An exclusion may spare the local ports it names.
    const bool spared = policy && policy->localPort != 0 && policy->localPort == m_session.localPort();
    if (policy && !policy->allowAccess && !spared && !m_session.context().authority().isSecurityOfficer(user)) {
        logConnection(false, refusedReason);
        return {HostMessage{QStringLiteral("CPF9898"),
                            QStringLiteral("User profile %1 is not allowed to use the database server at this time: "
                                           "refused by security policy.")
                                .arg(user)},
                {}};
    }
    // Connections are logged where policies guard them; an unguarded host writes nothing.
    if (verdict.governed && !m_connectionLogged)
        logConnection(true, QString());
    Admission admission;
    if (policy && policy->allowAccess && policy->proxyUser != QLatin1String("*NONE") && !policy->proxyUser.isEmpty())
        admission.runAs = policy->proxyUser;
    if (policy && policy->audit)
        logOperation(request, admission.runAs.isEmpty() ? user : admission.runAs);
    return admission;
}

void PolicyGuard::logConnection(bool accepted, const QString &reason)
{
    QString error;
    const PolicyLog::Connection entry{m_session.context().clockTime(), m_session.userId(), databaseServer(),
                                      m_session.clientAddress(), m_session.jobName(), accepted, reason};
    if (PolicyLog::logConnection(m_session.sql().connection(), entry, &error))
        m_connectionLogged = m_connectionLogged || accepted;
    else
        m_session.jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Connection not logged: %1").arg(error)});
}

void PolicyGuard::logOperation(const CallRequest &request, const QString &profile)
{
    QString error;
    const PolicyLog::Operation entry{m_session.context().clockTime(), profile, m_session.jobName(), databaseServer(),
                                     operationText(request)};
    if (!PolicyLog::logOperation(m_session.sql().connection(), entry, &error))
        m_session.jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Operation not logged: %1").arg(error)});
}
