/*
 * Builds the SQL of the security policy editor for YKMONSEC, mostly by passing the table name and
 * a row builder to PolicySql. save checks the draft in order: the ports of the chosen interfaces,
 * then the profile and interface choice, then every period's proxy user. It stops at the first
 * problem, leaving its text in `error`. Only then does PolicySql::write call back with a profile,
 * a period and an interface index for each INSERT.
 */
#include "security/PolicyStatements.h"

#include "clientshell/policies/PeriodTime.h"
#include "clientshell/policies/PolicyText.h"
#include "hostaccess/SqlText.h"
#include "security/TSecAtr.h"

namespace {

const QString table = QStringLiteral("YKMONSEC");

constexpr int highestPort = 65535;

const QString insertHead = QStringLiteral(
    "INSERT INTO YKMONSEC (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ALWACCESS,PROXYUSER,AUDOP,DAYOFWEEK,LOCALPORT) VALUES(");

// The port an interface's rows get: its cell, checked, with specified ports; else 0.
std::optional<int> portOf(const PolicyInterface &interface, bool specifiedPorts, QString *error)
{
    // Without specified ports every interface gets 0, whatever its cell holds.
    if (!specifiedPorts)
        return 0;
    bool ok = false;
    const int port = interface.port.trimmed().toInt(&ok);
    // 0 is accepted as *ALL. A cell of " 443 " gives 443, while "70000" or "abc" gives the
    // message.
    if (ok && port >= 0 && port <= highestPort)
        return port;
    *error = QStringLiteral("\"%1\" is not a valid port for the interface %2. Please specify a value between "
                            "1-65535, or 0 for *ALL.")
                 .arg(interface.port, interface.exitType);
    return std::nullopt;
}

QString insert(const QString &profile, const Period &period, const QString &exitType, int port)
{
    const TSecAtr &settings = TSecAtr::of(period);
    // Values follow insertHead's column order. Access and audit go in unquoted, as 1 or 0.
    return insertHead + SqlText::quoted(profile) + u',' + SqlText::quoted(PeriodTime::hostText(period.start)) + u','
           + SqlText::quoted(PeriodTime::hostText(period.end)) + u',' + SqlText::quoted(exitType) + u','
           + (settings.allowAccess ? u'1' : u'0') + u',' + SqlText::quoted(settings.proxyUser)
           + (settings.auditOperations ? QStringLiteral(", 1") : QStringLiteral(", 0")) + u','
           + SqlText::quoted(period.day) + u',' + QString::number(port) + u')';
}

} // namespace

QString PolicyStatements::select(const QString &profile)
{
    return PolicySql::select(table, profile);
}

QString PolicyStatements::profileProblem(const QString &profile)
{
    return PolicySql::profileProblem(profile);
}

QString PolicyStatements::proxyProblem(const QString &proxyUser)
{
    return PolicyText::nameProblem(proxyUser, {QStringLiteral("*NONE")}, QStringLiteral("proxy user profile"));
}

QString PolicyStatements::telnetNotice()
{
    return PolicySql::telnetNotice();
}

std::optional<PolicySave> PolicyStatements::save(const PolicyDraft &draft, QString *error)
{
    // exitTypes and ports are filled in step, so one index names the same interface in both; the
    // callback below relies on this.
    QStringList exitTypes;
    QList<int> ports;
    for (const PolicyInterface &interface : draft.interfaces) {
        if (!interface.chosen)
            continue;
        const auto port = portOf(interface, draft.specifiedPorts, error);
        if (!port)
            return std::nullopt;
        exitTypes << interface.exitType;
        ports << *port;
    }
    // Runs after the port checks, so a bad port is reported first. The assignment leaves `error`
    // empty when there is no problem.
    if (!(*error = PolicySql::choiceProblem(draft.profiles, exitTypes)).isEmpty())
        return std::nullopt;
    // Every period's proxy user is checked, and the first refusal stops the save.
    for (const Period &period : draft.periods) {
        if (!(*error = proxyProblem(TSecAtr::of(period).proxyUser)).isEmpty())
            return std::nullopt;
    }
    return PolicySql::write(table, draft.profiles, draft.periods, exitTypes,
                            [&](const QString &profile, const Period &period, qsizetype interface) {
                                return insert(profile, period, exitTypes.at(interface), ports.at(interface));
                            });
}

QString PolicyStatements::deleteRow(const PolicyRow &row)
{
    return PolicySql::deleteRow(table, row);
}
