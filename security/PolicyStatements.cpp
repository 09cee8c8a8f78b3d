#include "security/PolicyStatements.h"

#include "clientshell/policies/PeriodTime.h"
#include "clientshell/policies/PolicyText.h"
#include "hostaccess/SqlText.h"
#include "security/TSecAtr.h"

#include <algorithm>

namespace {

constexpr int highestPort = 65535;

const QString insertHead = QStringLiteral(
    "INSERT INTO YKMONSEC (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ALWACCESS,PROXYUSER,AUDOP,DAYOFWEEK,LOCALPORT) VALUES(");

// The port an interface's rows get: its cell, checked, with specified ports; else 0.
std::optional<int> portOf(const PolicyInterface &interface, bool specifiedPorts, QString *error)
{
    if (!specifiedPorts)
        return 0;
    bool ok = false;
    const int port = interface.port.trimmed().toInt(&ok);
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
    return insertHead + SqlText::quoted(profile) + u',' + SqlText::quoted(PeriodTime::hostText(period.start)) + u','
           + SqlText::quoted(PeriodTime::hostText(period.end)) + u',' + SqlText::quoted(exitType) + u','
           + (settings.allowAccess ? u'1' : u'0') + u',' + SqlText::quoted(settings.proxyUser)
           + (settings.auditOperations ? QStringLiteral(", 1") : QStringLiteral(", 0")) + u','
           + SqlText::quoted(period.day) + u',' + QString::number(port) + u')';
}

} // namespace

QString PolicyStatements::select(const QString &profile)
{
    return QStringLiteral("SELECT * FROM YKMONSEC WHERE TEMPLNAME = ' ' AND PROFILE = ") + SqlText::quoted(profile)
           + QStringLiteral(" ORDER BY EXITTYPE");
}

QString PolicyStatements::profileProblem(const QString &profile)
{
    return PolicyText::nameProblem(profile, {QStringLiteral("*PUBLIC")}, QStringLiteral("profile"));
}

QString PolicyStatements::proxyProblem(const QString &proxyUser)
{
    return PolicyText::nameProblem(proxyUser, {QStringLiteral("*NONE")}, QStringLiteral("proxy user profile"));
}

QString PolicyStatements::telnetNotice()
{
    return QStringLiteral("Due to IBM Telnet exit point limitations, Telnet interface policy will only be enforced "
                          "for the QTCP profile.");
}

std::optional<PolicySave> PolicyStatements::save(const PolicyDraft &draft, QString *error)
{
    QList<PolicyInterface> interfaces;
    QList<int> ports;
    for (const PolicyInterface &interface : draft.interfaces) {
        if (!interface.chosen)
            continue;
        const auto port = portOf(interface, draft.specifiedPorts, error);
        if (!port)
            return std::nullopt;
        interfaces << interface;
        ports << *port;
    }
    if (interfaces.isEmpty()) {
        *error = QStringLiteral("Select at least one interface under the Interfaces tab.");
        return std::nullopt;
    }
    if (draft.profiles.isEmpty()) {
        *error = QStringLiteral("You must select at least one profile first.");
        return std::nullopt;
    }
    for (const QString &profile : draft.profiles) {
        if (!(*error = profileProblem(profile)).isEmpty())
            return std::nullopt;
    }
    for (const Period &period : draft.periods) {
        if (!(*error = proxyProblem(TSecAtr::of(period).proxyUser)).isEmpty())
            return std::nullopt;
    }
    QStringList exitTypes;
    for (const PolicyInterface &interface : std::as_const(interfaces))
        exitTypes << interface.exitType;
    PolicySave result;
    result.statements << QStringLiteral("DELETE FROM YKMONSEC WHERE PROFILE IN (") + PolicyText::quotedList(draft.profiles)
                           + QStringLiteral(") AND EXITTYPE IN (") + PolicyText::quotedList(exitTypes)
                           + QStringLiteral(") AND TEMPLNAME = ' '");
    for (const Period &period : draft.periods) {
        for (const QString &profile : draft.profiles) {
            for (qsizetype i = 0; i < interfaces.size(); ++i) {
                result.statements << insert(profile, period, exitTypes.at(i), ports.at(i));
                result.telnetNotice = result.telnetNotice
                                    || (profile != QLatin1String("QTCP") && exitTypes.at(i) == QLatin1String("TELNET"));
            }
        }
    }
    result.profiles = PolicyText::sortedOnce(draft.profiles);
    return result;
}

QString PolicyStatements::deleteRow(const PolicyRow &row)
{
    return QStringLiteral("DELETE FROM YKMONSEC WHERE PROFILE = ") + SqlText::quoted(row.profile)
           + QStringLiteral(" AND STARTTIME = ") + SqlText::quoted(row.startTime) + QStringLiteral(" AND ENDTIME = ")
           + SqlText::quoted(row.endTime) + QStringLiteral(" AND DAYOFWEEK = ") + SqlText::quoted(row.dayOfWeek)
           + QStringLiteral(" AND EXITTYPE = ") + SqlText::quoted(row.exitType) + QStringLiteral(" AND TEMPLNAME = ' '");
}
