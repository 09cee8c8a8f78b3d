#include "monitor/policies/AuditRows.h"

#include "clientshell/policies/PeriodTime.h"
#include "hostaccess/TBsResults.h"
#include "monitor/policies/TAudAtr.h"

#include <QMap>

#include <algorithm>

namespace {

QString signature(const AuditRow &row)
{
    return QStringList{row.startTime,    row.endTime,     row.dayOfWeek,         row.accountingCode,
                       row.logConnection, row.debug,      row.jobLog,            row.outputQueue,
                       row.outputQueueLibrary, row.requestsInJobLog}
        .join(u'\t');
}

std::shared_ptr<PeriodData> settingsOf(const AuditRow &row)
{
    auto settings = std::make_shared<TAudAtr>();
    settings->accountingCode = row.accountingCode;
    settings->logConnection = row.logConnection == QLatin1String("1");
    settings->requestsInJobLog = row.requestsInJobLog == QLatin1String("1");
    settings->startDebug = row.debug == QLatin1String("1");
    settings->createJobLog = row.jobLog == QLatin1String("1");
    settings->outputQueue = row.outputQueue;
    settings->outputQueueLibrary = row.outputQueueLibrary;
    return settings;
}

} // namespace

QList<AuditRow> AuditRows::fromResults(const TBsResults &results)
{
    const auto value = [&](const char *column, int row) {
        const TBsColumn *found = results.FindColumn(QLatin1String(column));
        return found ? results.value(*found, row) : QString();
    };
    QList<AuditRow> rows;
    for (int row = 0; row < results.rowCount(); ++row) {
        rows << AuditRow{value("PROFILE", row), value("STARTTIME", row), value("ENDTIME", row),
                         value("EXITTYPE", row), value("ACGCDE", row),   value("AUDCNCT", row),
                         value("DEBUG", row),    value("JOBLOG", row),   value("OUTQ", row),
                         value("LIBQ", row),     value("AUDOPJL", row),  value("DAYOFWEEK", row)};
    }
    return rows;
}

RetrievedAudit AuditRows::read(const QList<AuditRow> &rows)
{
    RetrievedAudit policy;
    QMap<QString, QStringList> signatures;
    for (const AuditRow &row : rows) {
        if (!policy.interfaces.contains(row.exitType))
            policy.interfaces << row.exitType;
        signatures[row.exitType] << signature(row);
        if (row.exitType != rows.first().exitType)
            continue;
        const Period period{PeriodTime::parse(row.startTime), PeriodTime::parse(row.endTime), row.dayOfWeek,
                            settingsOf(row)};
        if (!period.start.isValid() || !period.end.isValid() || !PeriodList::days().contains(row.dayOfWeek)) {
            policy.problems << QStringLiteral("A policy row of %1 for the interface %2 (%3 to %4, %5) cannot be read "
                                              "and is left out.")
                                   .arg(row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek);
            continue;
        }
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

QString AuditRows::differingWarning(const RetrievedAudit &policy)
{
    if (policy.differing.isEmpty())
        return QString();
    return QStringLiteral("The interfaces %1 have periods of their own, which differ from those shown (the periods "
                          "of %2). Saving gives every chosen interface the periods shown.")
        .arg(policy.differing.join(QStringLiteral(", ")), policy.interfaces.first());
}
