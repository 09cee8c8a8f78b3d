#pragma once

#include "hostsim/audit/AuditBook.h"
#include "hostsim/server/RequestGuard.h"
#include "hostsim/server/RequestRecords.h"

#include <memory>
#include <optional>

class HostSession;

// The monitoring exit program of the host's own request protocol: while a monitoring
// policy covers a signed-on session's user at the host's clock, its first request
// sets the job's accounting code, starts debug and logs the connection as the policy
// asks; each request is recorded in the job log and its statement in the audit log
// when asked; the job log is kept when the session ends if a policy asked for it. It
// refuses no request but one whose audit record cannot be kept (see RequestRecords).
class AuditGuard : public RequestGuard
{
public:
    AuditGuard(HostSession &session, std::shared_ptr<const AuditBook> book);
    Admission admit(const CallRequest &request) override;
    void sessionEnding() override;

private:
    void audit(const CallRequest &request);
    QString group();
    void startAudit(const MonitoringPolicy &policy);
    void log(const MonitoringPolicy &policy, const QString &kind, const QString &text);

    HostSession &m_session;
    std::shared_ptr<const AuditBook> m_book;
    RequestRecords m_records;
    std::optional<QString> m_group;
    bool m_started = false; // the connection's first audited request has been seen
    std::optional<MonitoringPolicy> m_jobLogKept; // the policy that asked to keep the job log
};
