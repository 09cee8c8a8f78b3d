#include "hostsim/resources/ResourceGuard.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/explain/StatementExplain.h"
#include "hostsim/resources/ExitInstallation.h"
#include "hostsim/resources/JobAdjustment.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/users/UserStore.h"

#include "hostaccess/wire/CallRequest.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString interfaceExit = QStringLiteral("ODBC");
constexpr int estimateCacheSize = 256;

// The statement an SQL request carries (cut at its SQLLEN, as the SQL programs read it);
// empty for other requests.
QString statementOf(const CallRequest &request)
{
    for (const char *name : {"SQLSTMT", "SQL"}) {
        const auto text = request.text(QLatin1String(name));
        if (!text)
            continue;
        QString statement = text.value();
        const auto length = request.number(QStringLiteral("SQLLEN"));
        if (length && length.value() > 0 && length.value() < statement.size())
            statement.truncate(length.value());
        return statement.trimmed();
    }
    return {};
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
    : m_session(session), m_book(std::move(book)), m_exits(std::move(exits))
{
}

QString ResourceGuard::group()
{
    if (!m_group)
        m_group = UserStore(m_session.context().storage()).profile(m_session.userId()).group.toUpper();
    return *m_group;
}

RequestGuard::Admission ResourceGuard::admit(const CallRequest &request)
{
    if (m_book->isEmpty())
        return {};
    const QString statement = statementOf(request);
    if (statement.isEmpty() || !m_exits->isInstalled(interfaceExit))
        return {};
    const QString user = m_session.userId();
    const QDateTime now = m_session.context().clockTime();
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
    if (policy.hasThresholds())
        event.estimate = estimate(statement);
    if (policy.trackStatements) {
        event.event = QStringLiteral("SQL");
        log(event);
    }
    if (policy.takeActions)
        applyDefaults(policy, event);
    const int reached = policy.thresholdReached(event.estimate);
    if (reached < 0)
        return {};
    const std::optional<HostMessage> cancel = runActions(policy, reached, event);
    if (cancel)
        return {cancel, {}};
    return {};
}

int ResourceGuard::estimate(const QString &statement)
{
    const auto cached = m_estimates.constFind(statement);
    if (cached != m_estimates.constEnd())
        return *cached;
    ExplainResult result;
    SqlError failure;
    // A statement that cannot be explained is estimated at nothing: it fails by itself.
    const int seconds = StatementExplain::explain(m_session.sql(), statement, &result, &failure)
        ? int(std::min(std::ceil(result.seconds), double(std::numeric_limits<int>::max())))
        : 0;
    if (m_estimates.size() >= estimateCacheSize)
        m_estimates.clear();
    m_estimates.insert(statement, seconds);
    return seconds;
}

void ResourceGuard::applyDefaults(const ResourceTemplate &policy, GovernorLog::Event event)
{
    if (m_defaultsOf == policy.name)
        return;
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
        return;
    }
    if (policy.logDefaults) {
        event.event = QStringLiteral("DFT");
        log(event);
    }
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
            cancel = HostMessage{QStringLiteral("SQL0666"),
                                 QStringLiteral("Estimated query processing time %1 exceeds limit %2.")
                                     .arg(event.estimate)
                                     .arg(reached.seconds)};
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
        return GovernorLog::sendMessage(m_session.sql().connection(), event.when, queue->first, queue->second, text,
                                        failure);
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
        m_session.context().recordCommand(QStringLiteral("CALL %1/%2").arg(program->first, program->second));
        return true;
    }
    default:
        *failure = QStringLiteral("Action '%1' not known.").arg(action.letter);
        return false;
    }
}

void ResourceGuard::log(const GovernorLog::Event &event)
{
    QString error;
    if (!GovernorLog::write(m_session.sql().connection(), event, &error))
        m_session.jobLog().add({QStringLiteral("CPF9898"), QStringLiteral("Resource policy event not logged: %1").arg(error)});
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
