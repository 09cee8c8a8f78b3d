#include "security/PolicyRows.h"

#include "clientshell/policies/PeriodTime.h"
#include "hostaccess/TBsResults.h"
#include "security/TSecAtr.h"

#include <algorithm>

namespace {

// What makes two interfaces' periods alike: times, day and settings, in any order.
QString signature(const PolicyRow &row)
{
    return QStringList{row.startTime, row.endTime, row.dayOfWeek, row.allowAccess, row.proxyUser.toUpper(), row.audit}
        .join(u'\t');
}

bool readable(const PolicyRow &row, Period *period)
{
    period->start = PeriodTime::parse(row.startTime);
    period->end = PeriodTime::parse(row.endTime);
    period->day = row.dayOfWeek;
    return period->start.isValid() && period->end.isValid() && PeriodList::days().contains(row.dayOfWeek);
}

std::shared_ptr<PeriodData> settingsOf(const PolicyRow &row)
{
    auto settings = std::make_shared<TSecAtr>();
    settings->allowAccess = row.allowAccess == QLatin1String("1");
    settings->proxyUser = row.proxyUser.toUpper();
    settings->auditOperations = row.audit == QLatin1String("1");
    return settings;
}

} // namespace

QList<PolicyRow> PolicyRows::fromResults(const TBsResults &results)
{
    const auto value = [&](const char *column, int row) {
        const TBsColumn *found = results.FindColumn(QLatin1String(column));
        return found ? results.value(*found, row) : QString();
    };
    QList<PolicyRow> rows;
    for (int row = 0; row < results.rowCount(); ++row) {
        rows << PolicyRow{value("PROFILE", row),   value("STARTTIME", row), value("ENDTIME", row),
                          value("EXITTYPE", row),  value("ALWACCESS", row), value("PROXYUSER", row),
                          value("AUDOP", row),     value("DAYOFWEEK", row), value("LOCALPORT", row)};
    }
    return rows;
}

RetrievedPolicy PolicyRows::read(const QList<PolicyRow> &rows)
{
    RetrievedPolicy policy;
    QMap<QString, QStringList> signatures;
    for (const PolicyRow &row : rows) {
        if (!policy.interfaces.contains(row.exitType))
            policy.interfaces << row.exitType;
        if (row.localPort != QLatin1String("0"))
            policy.ports.insert(row.exitType, row.localPort);
        signatures[row.exitType] << signature(row);
        if (row.exitType != rows.first().exitType)
            continue;
        Period period;
        if (!readable(row, &period)) {
            policy.problems << QStringLiteral("A policy row of %1 for the interface %2 (%3 to %4, %5) cannot be read "
                                              "and is left out.")
                                   .arg(row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek);
            continue;
        }
        period.data = settingsOf(row);
        policy.periods << period;
    }
    for (QStringList &list : signatures)
        std::sort(list.begin(), list.end());
    for (const QString &exitType : std::as_const(policy.interfaces)) {
        if (signatures.value(exitType) != signatures.value(policy.interfaces.first()))
            policy.differing << exitType;
    }
    return policy;
}

QString PolicyRows::differingWarning(const RetrievedPolicy &policy)
{
    if (policy.differing.isEmpty())
        return QString();
    return QStringLiteral("The interfaces %1 have periods of their own, which differ from those shown (the periods "
                          "of %2). Saving gives every chosen interface the periods shown.")
        .arg(policy.differing.join(QStringLiteral(", ")), policy.interfaces.first());
}
