/*
 * Builds the YKMONAUD SQL of the monitoring policy editor. It checks each period's TAudAtr
 * settings and produces, through PolicySql::write, one INSERT per profile, period and chosen exit
 * type.
 */
#include "monitor/policies/AuditStatements.h"

#include "clientshell/policies/PeriodTime.h"
#include "clientshell/policies/PolicyText.h"
#include "hostaccess/SqlText.h"
#include "monitor/policies/TAudAtr.h"

namespace {

const QString table = QStringLiteral("YKMONAUD");

// The length of a host job's accounting code.
constexpr int accountingCodeLength = 15;

const QString insertHead = QStringLiteral("INSERT INTO YKMONAUD (PROFILE,STARTTIME,ENDTIME,EXITTYPE,ACGCDE,AUDCNCT,"
                                          "AUDSQL,DEBUG,JOBLOG,OUTQ,LIBQ,AUDOPJL,DAYOFWEEK) VALUES(");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Values follow the column order of insertHead; AUDSQL is always written as 0, and every text
// value goes through SqlText::quoted.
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
    return PolicySql::select(table, profile);
}

QString AuditStatements::settingsProblem(const Period &period)
{
    const TAudAtr &settings = TAudAtr::of(period);
    // Checks run in order and the first problem wins: an accounting code of 1 to 15 characters
    // (the default *SAME passes with 4), then the output queue, then its library.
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

std::optional<AuditSave> AuditStatements::save(const AuditDraft &draft, QString *error)
{
    // If either check fails, *error holds its reason and nothing is built; when both pass, *error
    // is left empty.
    if (!(*error = PolicySql::choiceProblem(draft.profiles, draft.exitTypes)).isEmpty())
        return std::nullopt;
    for (const Period &period : draft.periods) {
        if (!(*error = settingsProblem(period)).isEmpty())
            return std::nullopt;
    }
    // The callback's interface argument indexes draft.exitTypes, so with exit types {ODBC, FTP},
    // index 1 writes the row with FTP.
    return PolicySql::write(table, draft.profiles, draft.periods, draft.exitTypes,
                            [&draft](const QString &profile, const Period &period, qsizetype interface) {
                                return insert(profile, period, draft.exitTypes.at(interface));
                            });
}

QString AuditStatements::deleteRow(const AuditRow &row)
{
    return PolicySql::deleteRow(table, row);
}
