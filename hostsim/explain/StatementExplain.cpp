#include "hostsim/explain/StatementExplain.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/storage/HostNames.h"

namespace {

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

} // namespace

bool StatementExplain::explain(SqlRunner &sql, const QString &statement, ExplainResult *result, SqlError *failure)
{
    const QString sqliteText = SqlAdapter(sql.libraries(), HostNames::generalLibrary).toSqlite(statement);
    *failure = {};
    const QList<PlanNode> plan = queryPlan(sql.connection(), sqliteText, failure);
    if (failure->code != 0)
        return false;
    TableStatistics statistics(sql.connection());
    const StatementTables tables(sqliteText, sql.libraries() << HostNames::tempLibrary,
                                 librarySearch(sql.connection(), sql.job().attributes(), sql.libraries()),
                                 [&statistics](const TableRef &table) { return statistics.columns(table); });
    *result = PlanExplainer(statistics, tables).explain(plan);
    return true;
}
