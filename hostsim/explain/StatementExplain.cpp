#include "hostsim/explain/StatementExplain.h"

#include "hostsim/explain/SchemaNames.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlHost.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/TableCounts.h"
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

// The order a name without a library is searched in: QTEMP, the job's library list,
// then the attach order.
QStringList searchOrder(const JobAttributes &job, const QStringList &libraries)
{
    QStringList order{HostNames::tempLibrary};
    for (const QString &library : job.libraryList + libraries) {
        if (!order.contains(library))
            order << library;
    }
    return order;
}

} // namespace

bool StatementExplain::explain(SqlRunner &sql, const QString &statement, ExplainResult *result, SqlError *failure,
                               Basis *basis)
{
    const QString sqliteText = SqlAdapter(sql.libraries(), HostNames::generalLibrary).toSqlite(statement);
    *failure = {};
    const QList<PlanNode> plan = queryPlan(sql.connection(), sqliteText, failure);
    if (failure->code != 0)
        return false;
    TableStatistics statistics(sql.connection(), &sql.context().tableCounts());
    SchemaNames names(sql.connection(), searchOrder(sql.job().attributes(), sql.libraries()));
    const StatementTables tables(
        sqliteText, sql.libraries() << HostNames::tempLibrary,
        [&names](QStringView file) { return names.libraryOf(file.toString()); },
        [&statistics](const TableRef &table) { return statistics.columns(table); },
        [&names](const TableRef &object) { return names.viewOf(object); });
    *result = PlanExplainer(statistics, tables).explain(plan);
    if (basis) {
        basis->stamps = tables.readsTemporaryObjects() ? std::nullopt : statistics.keptStamps();
        basis->valueSensitive = statistics.sawPartialIndex();
    }
    return true;
}
