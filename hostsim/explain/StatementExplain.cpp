#include "hostsim/explain/StatementExplain.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlQuoting.h"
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

// The SQL of a table or view of the library, when it holds one of that name: empty
// text for a table (and for none; see `found`).
QString schemaEntry(SqliteConnection &connection, const QString &library, const QString &name, bool *found)
{
    const SqliteConnection::Trusted trusted(connection);
    ResultTable rows;
    SqlError ignored;
    connection.run(QStringLiteral("SELECT type, sql FROM %1.sqlite_schema WHERE type IN ('table', 'view') "
                                  "AND upper(name) = ?")
                       .arg(SqlQuoting::identifier(TableStatistics::schemaOf(library))),
                   {name}, &rows, &ignored);
    *found = !rows.rows.isEmpty();
    const QVariantList entry = rows.rows.value(0);
    return entry.value(0).toString() == QLatin1String("view") ? entry.value(1).toString() : QString();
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
        for (const QString &library : order) {
            bool found = false;
            schemaEntry(connection, library, file, &found);
            if (found)
                return library;
        }
        return QString();
    };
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
    SqliteConnection &connection = sql.connection();
    TableStatistics statistics(connection, &sql.context().tableCounts());
    const StatementTables tables(
        sqliteText, sql.libraries() << HostNames::tempLibrary,
        librarySearch(connection, sql.job().attributes(), sql.libraries()),
        [&statistics](const TableRef &table) { return statistics.columns(table); },
        [&connection](const TableRef &object) {
            bool found = false;
            return schemaEntry(connection, object.library, object.file, &found);
        });
    *result = PlanExplainer(statistics, tables).explain(plan);
    if (basis) {
        basis->stamps = tables.readsTemporaryObjects() ? std::nullopt : statistics.keptStamps();
        basis->valueSensitive = statistics.sawPartialIndex();
    }
    return true;
}
