#pragma once

#include "hostsim/resources/GovernorBook.h"
#include "hostsim/resources/GovernorLog.h"
#include "hostsim/resources/StatementEstimates.h"
#include "hostsim/server/RequestGuard.h"
#include "hostsim/server/RequestRecords.h"

#include <memory>
#include <optional>

class ExitInstallation;
class HostSession;

// The resource governor of the host's own request protocol (the ODBC/JDBC interface):
// once its policy manager is installed, each SQL request of a signed-on session is
// governed by the template in force for its user at the host's clock. What it judges
// is the statement the request's program runs (HostSession::servedStatement). A
// disallowed interface refuses the request; the statement's estimated run time (the
// explain estimate) is compared with the template's thresholds and the actions of the
// highest one reached run, in their order: log, message, job change, query attribute
// change, program call, cancel. The template's resource defaults become the job's
// attributes, and a statement estimated above the job's query time limit is refused
// before it runs. A template that only simulates logs what it would have done and lets
// the request run. What it logs of a request is kept before the request runs (not run
// when it cannot be: see RequestRecords).
class ResourceGuard : public RequestGuard
{
public:
    // The template tables' code of the host's request protocol.
    static QString interfaceCode();

    ResourceGuard(HostSession &session, std::shared_ptr<const GovernorBook> book,
                  std::shared_ptr<ExitInstallation> exits);

    Admission admit(const CallRequest &request) override;

private:
    Admission govern();
    QString group();
    int estimate(const QString &statement, const QStringList &libraryList);
    // Whether the job was given the template's defaults now (it keeps them until
    // another template governs it).
    bool applyDefaults(const ResourceTemplate &policy, GovernorLog::Event event);
    std::optional<HostMessage> runActions(const ResourceTemplate &policy, int threshold, GovernorLog::Event event);
    bool carryOut(const ThresholdAction &action, const GovernorLog::Event &event, QString *failure);
    void log(const GovernorLog::Event &event);
    void logFailure(const ResourceTemplate &policy, GovernorLog::Event event, const QString &failure);

    HostSession &m_session;
    std::shared_ptr<const GovernorBook> m_book;
    std::shared_ptr<ExitInstallation> m_exits;
    RequestRecords m_records;
    std::optional<QString> m_group;
    StatementEstimates m_estimates;
    QString m_defaultsOf;            // the template whose defaults the job took
    bool m_useLogged = false;
};
