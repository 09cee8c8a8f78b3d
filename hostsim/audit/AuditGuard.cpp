/*
 * Applies the monitoring policy covering the session's user to each request it admits. The policy
 * is looked up again per request. The first covered request starts the audit, and later entries go
 * to the job log and, through m_records, to YKAUDLOG. The kept job log is written only when the
 * session ends, with the queues of the policy that started the audit.
 */
#include "hostsim/audit/AuditGuard.h"

#include "hostsim/audit/AuditLog.h"
#include "hostsim/policies/PolicyGuard.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/RecordWriter.h"
#include "hostsim/users/UserStore.h"

#include <QDebug>

AuditGuard::AuditGuard(HostSession &session, std::shared_ptr<const AuditBook> book)
    : m_session(session), m_book(std::move(book)), m_records(session)
{
}

QString AuditGuard::group()
{
    // Read from the user store once per guard and reused for every later request.
    if (!m_group)
        m_group = UserStore(m_session.context().storage()).profile(m_session.userId()).group.toUpper();
    return *m_group;
}

RequestGuard::Admission AuditGuard::admit(const CallRequest &request)
{
    // audit() runs before keep(), so this request's rows are already in m_records when the
    // admission is decided.
    audit(request);
    return m_records.keep({});
}

void AuditGuard::audit(const CallRequest &request)
{
    const auto verdict = m_book->find(m_session.userId(), group(), PolicyGuard::databaseServer(),
                                      m_session.context().clock().time());
    // No policy covers the user now, so the request goes unaudited. If it was the first, the audit
    // stays unstarted, and a later covered request starts it.
    if (!verdict.policy)
        return;
    const MonitoringPolicy &policy = *verdict.policy;
    // Only the first covered request sets the accounting code, starts debug, logs the connection
    // and fixes which policy keeps the job log. Later requests only add request entries.
    if (!m_started)
        startAudit(policy);
    const QString text = PolicyGuard::operationText(m_session, request);
    if (policy.requestsInJobLog)
        m_session.jobLog().add({QStringLiteral("CPI9801"), QStringLiteral("Database server request: %1").arg(text)},
                               QStringLiteral("*INFO"));
    // The statement reaches YKAUDLOG when either the job-log option or statement auditing is on.
    if (policy.requestsInJobLog || policy.auditStatements)
        log(policy, QStringLiteral("REQUEST"), text);
}

void AuditGuard::startAudit(const MonitoringPolicy &policy)
{
    m_started = true;
    if (policy.accountingCode != QLatin1String("*SAME"))
        m_session.jobLog().add({QStringLiteral("CPC1224"),
                                QStringLiteral("Job accounting code set to %1.").arg(policy.accountingCode)},
                               QStringLiteral("*COMP"));
    if (policy.startDebug)
        m_session.jobLog().add({QStringLiteral("CPF1999"), QStringLiteral("Debug mode started for job %1.")
                                                                 .arg(m_session.jobName())},
                               QStringLiteral("*INFO"));
    if (policy.logConnection)
        log(policy, QStringLiteral("CONNECT"), m_session.clientAddress());
    if (policy.keepJobLog)
        m_jobLogKept = policy;
}

void AuditGuard::log(const MonitoringPolicy &policy, const QString &kind, const QString &text)
{
    m_records.add(AuditLog::row({m_session.context().clock().time(), m_session.userId(), m_session.jobName(),
                                   policy.exitType, policy.accountingCode, kind, text}));
}

void AuditGuard::sessionEnding()
{
    if (!m_jobLogKept)
        return;
    QString error;
    // A failure to keep the job log only produces a warning; the session ends anyway.
    if (!m_session.context().records().keep(AuditLog::jobLog(m_session.jobName(), m_session.userId(), *m_jobLogKept,
                                                             m_session.jobLog().entries()),
                                            &error))
        qWarning().noquote() << "hostsim: the job log of" << m_session.jobName() << "was not kept:" << error;
}
