/*
 * Turns YKMONAUD result rows into AuditRow values and groups them into the editor's retrieved
 * periods through PolicyRowReader. fromResults copies one AuditRow per result row. read hands the
 * reader each row's profile, exit type, times, day and settings signature, plus a factory that
 * builds the TAudAtr settings when asked.
 */
#include "monitor/policies/AuditRows.h"

#include "clientshell/policies/PolicyRowReader.h"
#include "hostaccess/TBsResults.h"
#include "monitor/policies/TAudAtr.h"

namespace {

// Rows whose settings columns match produce the same tab-joined text. Profile and EXITTYPE are
// left out because the reader receives them separately.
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
    // A flag is true only for exactly "1"; any other text, blank included, reads as false.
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
    const auto value = [&](const char *column, int row) { return PolicyRowReader::value(results, column, row); };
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
    PolicyRowReader reader;
    for (const AuditRow &row : rows) {
        reader.add({row.profile, row.exitType, row.startTime, row.endTime, row.dayOfWeek, signature(row)},
                   [&row] { return settingsOf(row); });
    }
    return reader.result();
}
