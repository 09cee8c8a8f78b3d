#pragma once

#include "hostsim/explain/SchemaCache.h"
#include "hostsim/jobs/HostMessage.h"
#include "hostsim/resources/GovernorBook.h"
#include "hostsim/resources/GovernorLog.h"
#include "hostsim/resources/StatementEstimates.h"
#include "hostsim/server/RequestRecords.h"

#include <memory>
#include <optional>

class ExitInstallation;
class HostContext;
class SqlRunner;

// The resource governor of the SQL statements one job runs through one interface (the
// host's request protocol, a command that runs SQL), once that interface's policy
// manager is installed: each statement is governed by the interface's template in force
// for the job's user at the host's clock. A disallowed interface refuses the statement;
// its estimated run time (the explain estimate) is compared with the template's
// thresholds and the actions of the highest one reached run, in their order: log,
// message, job change, query attribute change, program call, cancel. The template's
// resource defaults become the job's attributes (again after each reload of the
// policies), and a statement estimated above the job's query time limit is refused
// before it runs. A template that only simulates logs what it would have done and lets
// the statement run. What it logs of a statement is kept before the statement runs, or
// the statement does not run (see RequestRecords).
class StatementGovernor
{
public:
    struct Interface
    {
        QString exit;  // its policy manager's name (ADDRVEXIT)
        QString code;  // its templates' EXITTYPE
        QString title; // as a refusal names it
    };
    // The host's request protocol (ODBC/JDBC) and RUNSQLSTM.
    static const Interface &requests();
    static const Interface &scripts();

    StatementGovernor(HostContext &context, Interface interface, std::shared_ptr<const GovernorBook> book,
                      std::shared_ptr<ExitInstallation> exits, RequestRecords records);

    // The refusal of the statement `sql`'s job is about to run for `user`; none when it
    // may run.
    std::optional<HostMessage> judge(const QString &statement, SqlRunner &sql, const QString &user);

private:
    std::optional<HostMessage> decide(const QString &statement, SqlRunner &sql, const QString &user);
    QString groupOf(const QString &user);
    int estimate(SqlRunner &sql, const QString &statement, const QStringList &libraryList);
    // Whether the job was given the template's defaults now (it keeps them until
    // another template, or a reload of this one, governs it).
    bool applyDefaults(SqlRunner &sql, const GovernorBook::Governing &governing, GovernorLog::Event event);
    std::optional<HostMessage> runActions(SqlRunner &sql, const ResourceTemplate &policy, int threshold,
                                          GovernorLog::Event event);
    bool carryOut(SqlRunner &sql, const ThresholdAction &action, const GovernorLog::Event &event, QString *failure);
    void log(const GovernorLog::Event &event);
    void logFailure(SqlRunner &sql, const ResourceTemplate &policy, GovernorLog::Event event, const QString &failure);

    HostContext &m_context;
    Interface m_interface;
    std::shared_ptr<const GovernorBook> m_book;
    std::shared_ptr<ExitInstallation> m_exits;
    RequestRecords m_records;
    QString m_user;  // whose group is known
    QString m_group;
    StatementEstimates m_estimates;
    SchemaCache m_schema;
    bool m_useLogged = false;
};
