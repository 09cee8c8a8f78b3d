/*
 * Serves the YKEXPLAIN call: it reads the statement and the four-digit options, refuses bad input
 * with CPF9898, logs the statement, has StatementExplain explain it, appends the monitor records
 * when the job's monitor runs, and then returns the optimizer's messages as rows. Any failure
 * sends one message and ends the call, so no message rows are sent after a failure.
 */
#include "hostsim/explain/ExplainProgram.h"

#include "hostsim/explain/MonitorFile.h"
#include "hostsim/explain/PlanExplainer.h"
#include "hostsim/explain/StatementExplain.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sql/SqlMessages.h"

#include <QRegularExpression>

namespace {

// Copy data, isolation, blocking and naming codes, one digit each.
bool validOptions(const QString &options)
{
    // One digit per code, e.g. "2311" passes and "4111" or "231" does not.
    static const QRegularExpression form(QStringLiteral("^[1-3][1-5][1-3][1-2]$"));
    return form.match(options).hasMatch();
}

HostMessage explainError(const QString &text)
{
    return {QStringLiteral("CPF9898"), text};
}

void sendMessages(ProgramCall &call, const QList<ExplainMessage> &messages)
{
    QList<QStringList> rows;
    for (const ExplainMessage &message : messages)
        rows << QStringList{message.firstLevel(), message.secondLevel(), message.replacement()};
    CallHelpers::sendRows(call,
                          {FieldDescription(QStringLiteral("1STLEVEL"), Wire::RemoteChar, 132),
                           FieldDescription(QStringLiteral("2NDLEVEL"), Wire::RemoteChar, 1024),
                           FieldDescription(QStringLiteral("REPLACEMENT"), Wire::RemoteChar, 1024)},
                          rows);
}

} // namespace

void ExplainProgram::run(ProgramCall &call, HostSession &session)
{
    // The statement is taken from SQLTEXT up to the length in LEN, then trimmed.
    const QString statement = CallHelpers::lengthBoundText(call, {QStringLiteral("SQLTEXT")}, QStringLiteral("LEN")).trimmed();
    const QString options = call.text(QStringLiteral("OPTIONS")).trimmed();
    // Options are checked before the statement, so a call with both wrong reports the options.
    if (!validOptions(options)) {
        CallHelpers::sendMessage(call, explainError(QStringLiteral("Explain options '%1' not valid.").arg(options)));
        return;
    }
    if (statement.isEmpty()) {
        CallHelpers::sendMessage(call, explainError(QStringLiteral("No SQL statement to explain.")));
        return;
    }
    SqlRunner &sql = session.sql();
    // The statement is logged before it is explained, so statements that fail to explain are
    // logged too.
    session.context().log().recordStatement(statement);
    SqlError failure;
    ExplainResult result;
    if (!StatementExplain::explain(sql, statement, &result, &failure)) {
        CallHelpers::sendMessage(call, SqlMessages::fromSqlite(failure));
        return;
    }
    const JobAttributes job = sql.job().attributes();
    // The trusted state lasts to the end of the call, covering the monitor append and the sending
    // of rows.
    const SqliteConnection::Trusted trusted(sql.connection()); // the monitor writes as the system
    // A failed append sends its SQLite error instead of the explain's messages.
    if (job.monitorActive()
        && !MonitorFile::append(sql.connection(), TableStatistics::schemaOf(job.monitorLibrary), job.monitorFile,
                                {session.jobName(), session.userId(), statement, QDateTime::currentDateTime()},
                                result.records, &failure)) {
        CallHelpers::sendMessage(call, SqlMessages::fromSqlite(failure));
        return;
    }
    sendMessages(call, result.messages);
}
