#include "monitor/policies/AuditStatements.h"

#include "clientshell/policies/PeriodTime.h"
#include "clientshell/policies/PolicyText.h"
#include "hostaccess/SqlText.h"
#include "monitor/policies/TAudAtr.h"

#include <algorithm>

namespace {

// The length of a host job's accounting code.
constexpr int accountingCodeLength = 15;

const QString insertHead = QStringLiteral("INSERT INTO YKMONAUD (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ACGCDE,AUDCNCT,"
                                          "AUDSQL,DEBUG,JOBLOG,OUTQ,LIBQ,AUDOPJL,DAYOFWEEK) VALUES(");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString insert(const QString &profile, const Period &period, const QString &exitType)
{
    const TAudAtr &settings = TAudAtr::of(period);
    return insertHead
           + QStringList{SqlText::quoted(profile), SqlText::quoted(PeriodTime::hostText(period.start)),
                         SqlText::quoted(PeriodTime::hostText(period.end)), SqlText::quoted(exitType),
                         SqlText::quoted(settings.accountingCode), flag(settings.logConnection), flag(false),
                         flag(settings.startDebug), flag(settings.createJobLog), SqlText::quoted(settings.outputQueue),
                         SqlText::quoted(settings.outputQueueLibrary), flag(settings.requestsInJobLog),
                         SqlText::quoted(period.day)}
                 .join(u',')
           + u')';
}

} // namespace

QString AuditStatements::select(const QString &profile)
{
    return QStringLiteral("SELECT * FROM YKMONAUD WHERE TEMPLNAME = ' ' AND PROFILE = ") + SqlText::quoted(profile)
           + QStringLiteral(" ORDER BY EXITTYPE");
}

QString AuditStatements::profileProblem(const QString &profile)
{
    return PolicyText::nameProblem(profile, {QStringLiteral("*PUBLIC")}, QStringLiteral("profile"));
}

QString AuditStatements::settingsProblem(const Period &period)
{
    const TAudAtr &settings = TAudAtr::of(period);
    if (settings.accountingCode.isEmpty() || settings.accountingCode.size() > accountingCodeLength)
        return QStringLiteral("The accounting code \"%1\" must have 1 to %2 characters.")
            .arg(settings.accountingCode)
            .arg(accountingCodeLength);
    QString problem = PolicyText::nameProblem(settings.outputQueue, {QStringLiteral("*USRPRF")}, QStringLiteral("output queue"));
    if (problem.isEmpty())
        problem = PolicyText::nameProblem(settings.outputQueueLibrary, {QStringLiteral("*LIBL"), QStringLiteral("*CURLIB")},
                              QStringLiteral("output queue library"));
    return problem;
}

QString AuditStatements::telnetNotice()
{
    return QStringLiteral("Due to IBM Telnet exit point limitations, Telnet interface policy will only be enforced "
                          "for the QTCP profile.");
}

std::optional<AuditSave> AuditStatements::save(const AuditDraft &draft, QString *error)
{
    if (draft.exitTypes.isEmpty()) {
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
        if (!(*error = settingsProblem(period)).isEmpty())
            return std::nullopt;
    }
    AuditSave result;
    result.statements << QStringLiteral("DELETE FROM YKMONAUD WHERE PROFILE IN (") + PolicyText::quotedList(draft.profiles)
                             + QStringLiteral(") AND EXITTYPE IN (") + PolicyText::quotedList(draft.exitTypes)
                             + QStringLiteral(") AND TEMPLNAME = ' '");
    for (const Period &period : draft.periods) {
        for (const QString &profile : draft.profiles) {
            for (const QString &exitType : draft.exitTypes) {
                result.statements << insert(profile, period, exitType);
                result.telnetNotice = result.telnetNotice
                                      || (profile != QLatin1String("QTCP") && exitType == QLatin1String("TELNET"));
            }
        }
    }
    result.profiles = PolicyText::sortedOnce(draft.profiles);
    return result;
}

QString AuditStatements::deleteRow(const AuditRow &row)
{
    return QStringLiteral("DELETE FROM YKMONAUD WHERE PROFILE = ") + SqlText::quoted(row.profile)
           + QStringLiteral(" AND STARTTIME = ") + SqlText::quoted(row.startTime) + QStringLiteral(" AND ENDTIME = ")
           + SqlText::quoted(row.endTime) + QStringLiteral(" AND DAYOFWEEK = ") + SqlText::quoted(row.dayOfWeek)
           + QStringLiteral(" AND EXITTYPE = ") + SqlText::quoted(row.exitType) + QStringLiteral(" AND TEMPLNAME = ' '");
}
