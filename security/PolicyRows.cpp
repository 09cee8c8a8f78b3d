#include "security/PolicyRows.h"

#include "clientshell/policies/PolicyRowReader.h"
#include "hostaccess/TBsResults.h"
#include "security/TSecAtr.h"

namespace {

// What makes two interfaces' periods alike: times, day and settings, in any order.
QString signature(const PolicyRow &row)
{
    return QStringList{row.startTime, row.endTime, row.dayOfWeek, row.allowAccess, row.proxyUser.toUpper(), row.audit}
        .join(u'\t');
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
    const auto value = [&](const char *column, int row) { return PolicyRowReader::value(results, column, row); };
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
    PolicyRowReader reader;
    QMap<QString, QString> ports;
    for (const PolicyRow &row : rows) {
        if (row.localPort != QLatin1String("0"))
            ports.insert(row.exitType, row.localPort);
        reader.add({row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek, signature(row)},
                   [&row] { return settingsOf(row); });
    }
    return RetrievedPolicy{reader.result(), ports};
}

QString PolicyRows::differingWarning(const RetrievedPolicy &policy)
{
    return PolicyRowReader::differingWarning(policy);
}
