/*
 * Governs each SQL statement a job is about to run. judge asks decide for a verdict, wraps it with
 * an empty second field, and passes it to the request records; it returns the refusal those
 * records hand back. decide first finds the template in force for the user and the user's cached
 * group at the host's clock, and logs use and denial. It then estimates the statement only when
 * thresholds or a time limit need it, gives the job the template's defaults, and runs the actions
 * of the highest threshold reached. Last, it compares the estimate with the job's query time
 * limit. Estimates are looked up in m_estimates by statement, library list and the host's
 * definitions generation, and m_schema holds what the explain reads of the schema.
 */
#include "hostsim/resources/StatementGovernor.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/explain/StatementExplain.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/resources/ExitInstallation.h"
#include "hostsim/resources/JobAdjustment.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/users/UserStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A query time limit in seconds; none for *NOMAX and *SYSVAL.
std::optional<int> limitSeconds(const QString &limit)
{
    // toInt fails on non-numeric text such as *NOMAX or *SYSVAL, so those give no limit; a
    // negative number gives none either, while "0" gives a limit of zero seconds.
    bool seconds = false;
    const int value = limit.toInt(&seconds);
    return seconds && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// The same SQL0666 refusal serves both a threshold's cancel action and an estimate over the job's
// query time limit.
HostMessage estimateOver(int estimate, int limit)
{
    return {QStringLiteral("SQL0666"),
            QStringLiteral("Estimated query processing time %1 exceeds limit %2.").arg(estimate).arg(limit)};
}

// Threshold indexes count from zero and event names from one: index 0 logs as "T1", index 2 as
// "T3".
QString thresholdEvent(int threshold)
{
    return QStringLiteral("T%1").arg(threshold + 1);
}

// "LIB/NAME" with two host names.
std::optional<std::pair<QString, QString>> qualifiedName(const QString &text)
{
    // Trimmed and upper-cased before splitting, so " lib/name " gives ("LIB", "NAME"); text
    // without exactly one slash, or with a part HostNames rejects, gives nothing.
    const QStringList parts = text.trimmed().toUpper().split(u'/');
    if (parts.size() != 2 || !HostNames::isValidName(parts.at(0)) || !HostNames::isValidName(parts.at(1)))
        return std::nullopt;
    return std::make_pair(parts.at(0), parts.at(1));
}

// Whole seconds; an unbounded estimate is over every threshold.
int wholeSeconds(double seconds)
{
    // Rounds up, so 2.1 seconds counts as 3; NaN, or any value at or above the int maximum such as
    // infinity, becomes the int maximum, the largest estimate an int can compare as.
    const double whole = std::ceil(seconds);
    return std::isnan(whole) || whole >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                  : int(whole);
}

} // namespace

// Built once on first call; every caller shares this one object by reference.
const StatementGovernor::Interface &StatementGovernor::requests()
{
    static const Interface interface{QStringLiteral("ODBC"), QStringLiteral("IBMCA"),
                                     QStringLiteral("SQL statements (ODBC/JDBC)")};
    return interface;
}

const StatementGovernor::Interface &StatementGovernor::scripts()
{
    static const Interface interface{QStringLiteral("RUNSQLSTM"), QStringLiteral("RUNSQLSTM"),
                                     QStringLiteral("Run SQL Statement (RUNSQLSTM)")};
    return interface;
}

// The context is held by reference and also supplies the table counts m_estimates reads, so it
// must outlive the governor.
StatementGovernor::StatementGovernor(HostContext &context, Interface interface, std::shared_ptr<const GovernorBook> book,
                                     std::shared_ptr<ExitInstallation> exits, RequestRecords records)
    : m_context(context)
    , m_interface(std::move(interface))
    , m_book(std::move(book))
    , m_exits(std::move(exits))
    , m_records(std::move(records))
    , m_estimates(context.tableCounts())
{
}

// The profile is read only when the user differs from the last one asked about, so a governor
// serving one user reads the store once.
QString StatementGovernor::groupOf(const QString &user)
{
    if (user != m_user) {
        m_user = user;
        m_group = UserStore(m_context.storage()).profile(user).group.toUpper();
    }
    return m_group;
}

// The result is the refusal in what m_records.keep returns, not decide's verdict taken directly.
std::optional<HostMessage> StatementGovernor::judge(const QString &statement, SqlRunner &sql, const QString &user)
{
    return m_records.keep({decide(statement, sql, user), {}}).refusal;
}

std::optional<HostMessage> StatementGovernor::decide(const QString &statement, SqlRunner &sql, const QString &user)
{
    // Nothing is governed, logged or estimated when no templates are loaded, the statement is
    // blank, or the interface's policy manager is not installed.
    if (m_book->isEmpty() || statement.trimmed().isEmpty() || !m_exits->isInstalled(m_interface.exit))
        return std::nullopt;
    const QDateTime now = m_context.clock().time();
    const GovernorBook::Governing governing = m_book->find(user, groupOf(user), m_interface.code, now);
    // A template for interactive jobs only does not govern the host's jobs, which are
    // all batch jobs (the sessions of its protocol, submitted and scheduled jobs).
    if (!governing.policy || !governing.policy->appliesToServerJobs())
        return std::nullopt;
    const ResourceTemplate &policy = *governing.policy;
    Job &job = sql.job();
    // This event is filled once and passed by value to the helpers, so the event names, actions
    // and details they set do not carry back into later entries made here.
    GovernorLog::Event event{now, user, job.qualifiedName(), m_interface.code, policy.name, governing.timeId};
    event.statement = statement.trimmed();
    event.simulated = !policy.takeActions;
    // m_useLogged makes CNCT appear once per governor, on its first governed statement, whatever
    // template governs later ones.
    if (policy.trackUse && !m_useLogged) {
        m_useLogged = true;
        event.event = QStringLiteral("CNCT");
        log(event);
    }
    // Denial is logged even by a simulating template, but it refuses only when the template takes
    // actions and the user is not the security officer; otherwise governing goes on.
    if (!policy.allowAccess) {
        event.event = QStringLiteral("DENY");
        log(event);
        // As with the security policies, no policy locks the security officer out.
        if (policy.takeActions && !m_context.authority().isSecurityOfficer(user))
            return HostMessage{QStringLiteral("CPF9898"),
                               QStringLiteral("User profile %1 is not allowed to use %2 at this time: refused by "
                                              "resource policy %3.")
                                   .arg(user, m_interface.title, policy.name)};
    }
    // Copied before the defaults are applied and reread afterward, so the final limit check sees a
    // query limit the template just set.
    JobAttributes attributes = job.attributes();
    // A time limit in seconds, the job's or the one its template gives it, needs the estimate too.
    const bool limited =
        limitSeconds(attributes.queryTimeLimit) || (policy.takeActions && limitSeconds(policy.queryLimit));
    // When there are neither thresholds nor a limit, the explain is skipped entirely.
    if (policy.hasThresholds() || limited)
        event.estimate = estimate(sql, event.statement, attributes.libraryList);
    if (policy.trackStatements) {
        event.event = QStringLiteral("SQL");
        log(event);
    }
    // applyDefaults returns true even when applying failed, since it still marks the job, so the
    // attributes are reread in either case.
    if (policy.takeActions && applyDefaults(sql, governing, event))
        attributes = job.attributes();
    // A negative index means no threshold was reached.
    const int reached = policy.thresholdReached(event.estimate);
    const std::optional<HostMessage> cancel = reached < 0 ? std::nullopt : runActions(sql, policy, reached, event);
    // A threshold's cancel returns before the time-limit check is made.
    if (cancel)
        return cancel;
    // The job's query time limit (the template's own, or one set on the job) refuses
    // by the estimate, before the statement runs; the elapsed time stays a backstop.
    const std::optional<int> limit = limitSeconds(attributes.queryTimeLimit);
    // Strictly greater: an estimate of 30 seconds against a limit of 30 runs.
    if (limit && event.estimate > *limit)
        return estimateOver(event.estimate, *limit);
    return std::nullopt;
}

int StatementGovernor::estimate(SqlRunner &sql, const QString &statement, const QStringList &libraryList)
{
    const quint64 definitions = m_context.definitionsGeneration();
    if (const std::optional<int> kept = m_estimates.find(statement, libraryList, definitions))
        return *kept;
    // What is read of the job's schema holds while no definition, of the host or of the
    // job, changes it, nor the libraries it searches (a new one attached first).
    sql.attachNewLibraries();
    // The key joins the host's definitions generation, the job's definitionsRun count, its
    // attached libraries and its library list, e.g. "7 2 LIB1,LIB2 LIB2,LIB1"; a change in any of
    // them makes m_schema rest on a new key.
    m_schema.restOn(QString::number(definitions) + u' ' + QString::number(sql.definitionsRun()) + u' '
                    + sql.libraries().join(u',') + u' ' + libraryList.join(u','));
    StatementExplain::Basis basis;
    // basis records what the explain read, and is kept with the estimate so m_estimates can tell
    // when it no longer holds.
    const int seconds = wholeSeconds(StatementExplain::estimate(sql, statement, &basis, &m_schema));
    m_estimates.keep(statement, libraryList, definitions, seconds, basis);
    return seconds;
}

bool StatementGovernor::applyDefaults(SqlRunner &sql, const GovernorBook::Governing &governing,
                                      GovernorLog::Event event)
{
    const ResourceTemplate &policy = *governing.policy;
    // A name may stand for a template of each interface: the command tells them apart.
    const QString taken = policy.name + u' ' + policy.exitType + u' ' + QString::number(governing.load);
    Job &job = sql.job();
    // The job already carries this template's defaults, so nothing is done and false is returned.
    if (job.attributes().policyDefaults == taken)
        return false;
    QString failure;
    // queryAttributes runs only if runAttributes succeeds, and failure holds the text of whichever
    // one failed.
    const bool applied =
        JobAdjustment::runAttributes(job, policy.priority, policy.timeSlice, &failure)
        && JobAdjustment::queryAttributes(
            job, {policy.parallel, policy.tasks, policy.asyncJobs, policy.queryLimit, policy.optionsLibrary}, &failure);
    // The job is marked even when applying failed, so a failing template is reported once per
    // template and load rather than on every statement.
    JobAttributes attributes = job.attributes();
    attributes.policyDefaults = taken;
    job.setAttributes(attributes);
    if (!applied) {
        logFailure(sql, policy, event, failure);
    } else if (policy.logDefaults) {
        event.event = QStringLiteral("DFT");
        log(event);
    }
    return true;
}

std::optional<HostMessage> StatementGovernor::runActions(SqlRunner &sql, const ResourceTemplate &policy, int threshold,
                                                         GovernorLog::Event event)
{
    // threshold is the index decide got from thresholdReached and is taken to be in range.
    const Threshold &reached = policy.thresholds[threshold];
    event.event = thresholdEvent(threshold);
    event.threshold = reached.seconds;
    std::optional<HostMessage> cancel;
    for (const ThresholdAction &action : reached.actions) {
        if (!action.actsOnServerJobs())
            continue;
        event.action = action.letter;
        event.detail = action.detail;
        // Logging happens for an L action, for a threshold the template logs, or whenever the
        // template only simulates.
        const bool logged = action.letter == u'L' || policy.logThreshold[threshold] || event.simulated;
        // A simulating template logs each action and carries none of them out.
        if (event.simulated) {
            log(event);
            continue;
        }
        // The cancel is only recorded here; the loop goes on so later actions still run, and it is
        // returned at the end.
        if (action.letter == u'E') {
            if (action.warn) {
                GovernorLog::Event warning = event;
                warning.event = QStringLiteral("WARN");
                log(warning);
            }
            cancel = estimateOver(event.estimate, reached.seconds);
        }
        QString failure;
        // A failed action is reported through logFailure instead of being logged as itself.
        if (!carryOut(sql, action, event, &failure)) {
            logFailure(sql, policy, event, failure);
            continue;
        }
        if (logged)
            log(event);
    }
    return cancel;
}

bool StatementGovernor::carryOut(SqlRunner &sql, const ThresholdAction &action, const GovernorLog::Event &event,
                                 QString *failure)
{
    switch (action.letter.unicode()) {
    case u'L':
    case u'E':
        return true;
    // The text becomes a message record in m_records addressed to LIB/QUEUE; it is not added to a
    // job log.
    case u'M': {
        const auto queue = qualifiedName(action.detail);
        if (!queue) {
            *failure = QStringLiteral("Message queue '%1' not valid.").arg(action.detail);
            return false;
        }
        const QString text = QStringLiteral("Request of job %1 by user %2 estimated at %3 seconds reached threshold %4 "
                                            "of resource policy %5.")
                                 .arg(event.job, event.profile)
                                 .arg(event.estimate)
                                 .arg(event.threshold)
                                 .arg(event.policy);
        m_records.add(GovernorLog::message(event.when, queue->first, queue->second, text));
        return true;
    }
    case u'J':
        return JobAdjustment::runAttributes(sql.job(), action.priority, action.timeSlice, failure);
    case u'Q':
        return JobAdjustment::queryAttributes(sql.job(), {action.parallel, action.tasks, action.asyncJobs, {}, {}},
                                              failure);
    // The detail must be exactly "CALL LIB/PGM" in any case, with one token after CALL; the
    // program is not run, only the command is recorded in the host log.
    case u'C': {
        static const QRegularExpression call(QStringLiteral("^CALL\\s+(\\S+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = call.match(action.detail.trimmed());
        const auto program = match.hasMatch() ? qualifiedName(match.captured(1)) : std::nullopt;
        if (!program) {
            *failure = QStringLiteral("Program call '%1' not valid.").arg(action.detail);
            return false;
        }
        m_context.log().recordCommand(QStringLiteral("CALL %1/%2").arg(program->first, program->second));
        return true;
    }
    // Any other action letter fails and is reported.
    default:
        *failure = QStringLiteral("Action '%1' not known.").arg(action.letter);
        return false;
    }
}

void StatementGovernor::log(const GovernorLog::Event &event)
{
    m_records.add(GovernorLog::tracking(event));
}

// The job log always gets CPF9898; a FAIL tracking entry is added only when the template logs
// failures.
void StatementGovernor::logFailure(SqlRunner &sql, const ResourceTemplate &policy, GovernorLog::Event event,
                                   const QString &failure)
{
    sql.job().log().add({QStringLiteral("CPF9898"),
                         QStringLiteral("Resource policy %1 not carried out: %2").arg(policy.name, failure)});
    if (!policy.logFailures)
        return;
    event.event = QStringLiteral("FAIL");
    event.detail = failure;
    log(event);
}
