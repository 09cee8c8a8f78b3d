#include "hostsim/explain/ExplainProgram.h"

#include "hostsim/explain/MonitorFile.h"
#include "hostsim/explain/PlanExplainer.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/server/ProgramCall.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>

namespace {

// Copy data, isolation, blocking and naming codes, one digit each.
bool validOptions(const QString &options)
{
    static const QRegularExpression form(QStringLiteral("^[1-3][1-5][1-3][1-2]$"));
    return form.match(options).hasMatch();
}

HostMessage explainError(const QString &text)
{
    return {QStringLiteral("CPF9898"), text};
}

QList<PlanNode> queryPlan(SqliteConnection &connection, const QString &statement, SqlError *error)
{
    ResultTable table;
    QList<PlanNode> plan;
    if (!connection.run(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, {}, &table, error))
        return plan;
    for (const QVariantList &row : table.rows)
        plan.append({row.value(0).toInt(), row.value(1).toInt(), row.value(3).toString()});
    return plan;
}

// The first library of the job's list, then of the attach order, that holds the file.
StatementTables::LibraryOf librarySearch(SqliteConnection &connection, const JobAttributes &job,
                                         const QStringList &libraries)
{
    QStringList order = job.libraryList;
    for (const QString &library : libraries) {
        if (!order.contains(library))
            order << library;
    }
    return [&connection, order](const QString &file) {
        const SqliteConnection::Trusted trusted(connection);
        for (const QString &library : order) {
            ResultTable found;
            SqlError ignored;
            connection.run(QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' AND upper(name) = ?")
                               .arg(SqlQuoting::identifier(TableStatistics::schemaOf(library))),
                           {file}, &found, &ignored);
            if (!found.rows.isEmpty())
                return library;
        }
        return QString();
    };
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
    const QString statement = CallHelpers::lengthBoundText(call, {QStringLiteral("SQLTEXT")}, QStringLiteral("LEN")).trimmed();
    const QString options = call.text(QStringLiteral("OPTIONS")).trimmed();
    if (!validOptions(options)) {
        CallHelpers::sendMessage(call, explainError(QStringLiteral("Explain options '%1' not valid.").arg(options)));
        return;
    }
    if (statement.isEmpty()) {
        CallHelpers::sendMessage(call, explainError(QStringLiteral("No SQL statement to explain.")));
        return;
    }
    SqlRunner &sql = session.sql();
    session.context().recordStatement(statement);
    const QString sqliteText = SqlAdapter(sql.libraries(), HostNames::generalLibrary).toSqlite(statement);
    SqlError failure;
    const QList<PlanNode> plan = queryPlan(sql.connection(), sqliteText, &failure);
    if (failure.code != 0) {
        CallHelpers::sendMessage(call, SqlMessages::fromSqlite(failure));
        return;
    }
    TableStatistics statistics(sql.connection());
    const JobAttributes job = sql.job().attributes();
    const StatementTables tables(sqliteText, sql.libraries() << HostNames::tempLibrary,
                                 librarySearch(sql.connection(), job, sql.libraries()),
                                 [&statistics](const TableRef &table) { return statistics.columns(table); });
    const ExplainResult result = PlanExplainer(statistics, tables).explain(plan);
    const SqliteConnection::Trusted trusted(sql.connection()); // the monitor writes as the system
    if (job.monitorActive()
        && !MonitorFile::append(sql.connection(), TableStatistics::schemaOf(job.monitorLibrary), job.monitorFile,
                                {session.jobName(), session.userId(), statement, QDateTime::currentDateTime()},
                                result.records, &failure)) {
        CallHelpers::sendMessage(call, SqlMessages::fromSqlite(failure));
        return;
    }
    sendMessages(call, result.messages);
}
