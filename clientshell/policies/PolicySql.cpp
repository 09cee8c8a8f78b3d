/*
 * Builds the SQL text shared by the two policy tables. select and the save's DELETE both match
 * profiles through hostsProfile, so a save replaces every row the editor could have read. Rows
 * with a template assignment are excluded through TEMPLNAME = ' '. choiceProblem is meant to pass
 * before write builds one DELETE and the INSERTs.
 */
#include "clientshell/policies/PolicySql.h"

#include "clientshell/policies/PolicyText.h"
#include "hostaccess/SqlText.h"

namespace {

// The host applies a row to the profile its PROFILE names upper-cased and trimmed: the
// editors read and replace every such row, or one they do not show stays in force.
const QString hostsProfile = QStringLiteral("UPPER(TRIM(PROFILE))");

} // namespace

QString PolicySql::select(const QString &table, const QString &profile)
{
    // The profile is trimmed and upper-cased to match, so " qtcp " becomes 'QTCP' and also finds
    // rows stored as "Qtcp ".
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE TEMPLNAME = ' ' AND ") + hostsProfile
           + QStringLiteral(" = ") + SqlText::quoted(profile.trimmed().toUpper()) + QStringLiteral(" ORDER BY EXITTYPE");
}

QString PolicySql::deleteRow(const QString &table, const QString &profile, const QString &startTime,
                             const QString &endTime, const QString &dayOfWeek, const QString &exitType)
{
    // Here PROFILE is compared exactly, so the row's stored text must be passed as it was read.
    return QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE PROFILE = ") + SqlText::quoted(profile)
           + QStringLiteral(" AND STARTTIME = ") + SqlText::quoted(startTime) + QStringLiteral(" AND ENDTIME = ")
           + SqlText::quoted(endTime) + QStringLiteral(" AND DAYOFWEEK = ") + SqlText::quoted(dayOfWeek)
           + QStringLiteral(" AND EXITTYPE = ") + SqlText::quoted(exitType) + QStringLiteral(" AND TEMPLNAME = ' '");
}

QString PolicySql::profileProblem(const QString &profile)
{
    // *PUBLIC is accepted in addition to ordinary names.
    return PolicyText::nameProblem(profile, {QStringLiteral("*PUBLIC")}, QStringLiteral("profile"));
}

QString PolicySql::choiceMissing(const QStringList &profiles, const QStringList &exitTypes)
{
    // Interfaces are checked first, so with nothing chosen at all the interface message is the one
    // shown.
    if (exitTypes.isEmpty())
        return QStringLiteral("Select at least one interface under the Interfaces tab.");
    if (profiles.isEmpty())
        return QStringLiteral("You must select at least one profile first.");
    return QString();
}

QString PolicySql::choiceProblem(const QStringList &profiles, const QStringList &exitTypes)
{
    // A missing choice comes first; after that, the reason for the first refused profile is
    // returned.
    if (const QString missing = choiceMissing(profiles, exitTypes); !missing.isEmpty())
        return missing;
    for (const QString &profile : profiles) {
        if (const QString problem = profileProblem(profile); !problem.isEmpty())
            return problem;
    }
    return QString();
}

PolicyWrite PolicySql::write(const QString &table, const QStringList &profiles, const QList<Period> &periods,
                             const QStringList &exitTypes, const Insert &insert)
{
    PolicyWrite result;
    // One DELETE covers every chosen profile and interface together.
    result.statements << QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + hostsProfile
                             + QStringLiteral(" IN (") + PolicyText::quotedList(profiles) + QStringLiteral(") AND EXITTYPE IN (")
                             + PolicyText::quotedList(exitTypes) + QStringLiteral(") AND TEMPLNAME = ' '");
    // The period is the outer loop. Two periods, three profiles and two interfaces give 1 + 12
    // statements.
    for (const Period &period : periods) {
        for (const QString &profile : profiles) {
            for (qsizetype i = 0; i < exitTypes.size(); ++i) {
                // The insert callback gets the interface's index into exitTypes, not its name.
                result.statements << insert(profile, period, i);
                const bool telnetElsewhere =
                    profile != QLatin1String("QTCP") && exitTypes.at(i) == QLatin1String("TELNET");
                result.telnetNotice = result.telnetNotice || telnetElsewhere;
            }
        }
    }
    // The reported profile list is separate from the statements built above.
    result.profiles = PolicyText::sortedOnce(profiles);
    return result;
}

QString PolicySql::telnetNotice()
{
    return QStringLiteral("Due to IBM Telnet exit point limitations, Telnet interface policy will only be enforced "
                          "for the QTCP profile.");
}
