#include "hostsim/resources/ResourceGuard.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/explain/StatementExplain.h"
#include "hostsim/resources/ExitInstallation.h"
#include "hostsim/resources/JobAdjustment.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/users/UserStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString interfaceExit = QStringLiteral("ODBC");

// A query time limit in seconds; none for *NOMAX and *SYSVAL.
std::optional<int> limitSeconds(const QString &limit)
{
    bool seconds = false;
    const int value = limit.toInt(&seconds);
    return seconds && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

HostMessage estimateOver(int estimate, int limit)
{
    return {QStringLiteral("SQL0666"),
            QStringLiteral("Estimated query processing time %1 exceeds limit %2.").arg(estimate).arg(limit)};
}

QString thresholdEvent(int threshold)
{
    return QStringLiteral("T%1").arg(threshold + 1);
}

// "LIB/NAME" with two host names.
std::optional<std::pair<QString, QString>> qualifiedName(const QString &text)
{
    const QStringList parts = text.trimmed().toUpper().split(u'/');
    if (parts.size() != 2 || !HostNames::isValidName(parts.at(0)) || !HostNames::isValidName(parts.at(1)))
        return std::nullopt;
    return std::make_pair(parts.at(0), parts.at(1));
}

} // namespace

QString ResourceGuard::interfaceCode()
{
    return QStringLiteral("IBMCA");
}

ResourceGuard::ResourceGuard(HostSession &session, std::shared_ptr<const GovernorBook> book,
                             std::shared_ptr<ExitInstallation> exits)
    : m_session(session)
    , m_book(std::move(book))
    , m_exits(std::move(exits))
    , m_records(session)
    , m_estimates(session.context().tableCounts())
{
}

QString ResourceGuard::group()
{
    if (!m_group)
        m_group = UserStore(m_session.context().storage()).profile(m_session.userId()).group.toUpper();
    return *m_group;
}

RequestGuard::Admission ResourceGuard::admit(const CallRequest &)
{
    return m_records.keep(govern());
}

RequestGuard::Admission ResourceGuard::govern()
{
    if (m_book->isEmpty())
        return {};
    const QString statement = m_session.servedStatement().trimmed();
    if (statement.isEmpty() || !m_exits->isInstalled(interfaceExit))
        return {};
    const QString user = m_session.userId();
    const QDateTime now = m_session.context().clock().time();
    const GovernorBook::Governing governing = m_book->find(user, group(), interfaceCode(), now);
    // A template for interactive jobs only does not govern the server jobs of this protocol.
    if (!governing.policy || !governing.policy->appliesToServerJobs())
        return {};
    const ResourceTemplate &policy = *governing.policy;
    GovernorLog::Event event{now, user, m_session.jobName(), interfaceCode(), policy.name, governing.timeId};
    event.statement = statement;
    event.simulated = !policy.takeActions;
    if (policy.trackUse && !m_useLogged) {
        m_useLogged = true;
        event.event = QStringLiteral("CNCT");
        log(event);
    }
    if (!policy.allowAccess) {
        event.event = QStringLiteral("DENY");
        log(event);
        // As with the security policies, no policy locks the security officer out.
        if (policy.takeActions && !m_session.context().authority().isSecurityOfficer(user))
            return {HostMessage{QStringLiteral("CPF9898"),
                                QStringLiteral("User profile %1 is not allowed to use SQL statements (ODBC/JDBC) at "
                                               "this time: refused by resource policy %2.")
                                    .arg(user, policy.name)},
                    {}};
    }
    JobAttributes job = m_session.job().attributes();
    // A time limit in seconds, the job's or the one its template gives it, needs the estimate too.
    const bool limited = limitSeconds(job.queryTimeLimit) || (policy.takeActions && limitSeconds(policy.queryLimit));
    if (policy.hasThresholds() || limited)
        event.estimate = estimate(statement, job.libraryList);
    if (policy.trackStatements) {
        event.event = QStringLiteral("SQL");
        log(event);
    }
    if (policy.takeActions && applyDefaults(policy, event))
        job = m_session.job().attributes();
    const int reached = policy.thresholdReached(event.estimate);
    const std::optional<HostMessage> cancel = reached < 0 ? std::nullopt : runActions(policy, reached, event);
    if (cancel)
        return {cancel, {}};
    // The job's query time limit (the template's own, or one set on the job) refuses
    // by the estimate, before the statement runs; the elapsed time stays a backstop.
    const std::optional<int> limit = limitSeconds(job.queryTimeLimit);
    if (limit && event.estimate > *limit)
        return {estimateOver(event.estimate, *limit), {}};
    return {};
}

int ResourceGuard::estimate(const QString &statement, const QStringList &libraryList)
{
    const quint64 definitions = m_session.context().definitionsGeneration();
    if (const std::optional<int> kept = m_estimates.find(statement, libraryList, definitions))
        return *kept;
    ExplainResult result;
    SqlError failure;
    StatementExplain::Basis basis;
    // A statement that cannot be explained is estimated at nothing: it fails by itself.
    if (!StatementExplain::explain(m_session.sql(), statement, &result, &failure, &basis))
        return 0;
    const int seconds = int(std::min(std::ceil(result.seconds), double(std::numeric_limits<int>::max())));
    m_estimates.keep(statement, libraryList, definitions, seconds, basis);
    return seconds;
}

bool ResourceGuard::applyDefaults(const ResourceTemplate &policy, GovernorLog::Event event)
{
    if (m_defaultsOf == policy.name)
        return false;
    m_defaultsOf = policy.name;
    QString failure;
    const bool applied =
        JobAdjustment::runAttributes(m_session.job(), policy.priority, policy.timeSlice, &failure)
        && JobAdjustment::queryAttributes(m_session.job(),
                                          {policy.parallel, policy.tasks, policy.asyncJobs, policy.queryLimit,
                                           policy.optionsLibrary},
                                          &failure);
    if (!applied) {
        logFailure(policy, event, failure);
    } else if (policy.logDefaults) {
        event.event = QStringLiteral("DFT");
        log(event);
    }
    return true;
}

std::optional<HostMessage> ResourceGuard::runActions(const ResourceTemplate &policy, int threshold,
                                                     GovernorLog::Event event)
{
    const Threshold &reached = policy.thresholds[threshold];
    event.event = thresholdEvent(threshold);
    event.threshold = reached.seconds;
    std::optional<HostMessage> cancel;
    for (const ThresholdAction &action : reached.actions) {
        if (!action.actsOnServerJobs())
            continue;
        event.action = action.letter;
        event.detail = action.detail;
        const bool logged = action.letter == u'L' || policy.logThreshold[threshold] || event.simulated;
        if (event.simulated) {
            log(event);
            continue;
        }
        if (action.letter == u'E') {
            if (action.warn) {
                GovernorLog::Event warning = event;
                warning.event = QStringLiteral("WARN");
                log(warning);
            }
            cancel = estimateOver(event.estimate, reached.seconds);
        }
        QString failure;
        if (!carryOut(action, event, &failure)) {
            logFailure(policy, event, failure);
            continue;
        }
        if (logged)
            log(event);
    }
    return cancel;
}

bool ResourceGuard::carryOut(const ThresholdAction &action, const GovernorLog::Event &event, QString *failure)
{
    switch (action.letter.unicode()) {
    case u'L':
    case u'E':
        return true;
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
        return JobAdjustment::runAttributes(m_session.job(), action.priority, action.timeSlice, failure);
    case u'Q':
        return JobAdjustment::queryAttributes(m_session.job(), {action.parallel, action.tasks, action.asyncJobs, {}, {}},
                                              failure);
    case u'C': {
        static const QRegularExpression call(QStringLiteral("^CALL\\s+(\\S+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = call.match(action.detail.trimmed());
        const auto program = match.hasMatch() ? qualifiedName(match.captured(1)) : std::nullopt;
        if (!program) {
            *failure = QStringLiteral("Program call '%1' not valid.").arg(action.detail);
            return false;
        }
        m_session.context().log().recordCommand(QStringLiteral("CALL %1/%2").arg(program->first, program->second));
        return true;
    }
    default:
        *failure = QStringLiteral("Action '%1' not known.").arg(action.letter);
        return false;
    }
}

void ResourceGuard::log(const GovernorLog::Event &event)
{
    m_records.add(GovernorLog::tracking(event));
}

void ResourceGuard::logFailure(const ResourceTemplate &policy, GovernorLog::Event event, const QString &failure)
{
    m_session.jobLog().add({QStringLiteral("CPF9898"),
                            QStringLiteral("Resource policy %1 not carried out: %2").arg(policy.name, failure)});
    if (!policy.logFailures)
        return;
    event.event = QStringLiteral("FAIL");
    event.detail = failure;
    log(event);
}
