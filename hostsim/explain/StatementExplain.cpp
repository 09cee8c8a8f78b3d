#include "hostsim/explain/StatementExplain.h"

#include "hostsim/explain/MachineCosts.h"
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
    QList<PlanNode> plan;
    RowSink lines;
    lines.inPlace = [&plan](const SqlRow &row) {
        plan.append({int(row.integer(0)), int(row.integer(1)), QString::fromUtf8(row.text(3))});
        return true;
    };
    if (!connection.run(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, {}, lines, error))
        plan.clear();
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

// The tables the compilation of the statement last prepared opened.
QList<TableRef> openedTables(const SqliteConnection &connection)
{
    QList<TableRef> tables;
    for (const SqliteConnection::Named &named : connection.lastPreparedTables()) {
        const QString schema = QString::fromUtf8(named.schema).toUpper();
        if (schema == QLatin1String("MAIN"))
            continue;
        tables.append({schema == QLatin1String("TEMP") ? HostNames::tempLibrary : schema,
                       QString::fromUtf8(named.table).toUpper()});
    }
    return tables;
}

// What an explain reads a statement with: SQLite's plan of it, the tables that plan
// opened, the figures of those tables and what the statement's text says of them.
class Reading
{
public:
    // `schema`: what is kept of the job's schema, unless the job is in a transaction.
    Reading(SqlRunner &sql, const QString &statement, SqlError *failure, SchemaCache *schema = nullptr)
        : m_sqliteText(sqliteText(sql, statement))
        , m_plan(queryPlan(sql.connection(), m_sqliteText, failure))
        , m_opened(openedTables(sql.connection()))
        , m_schema(sql.connection().inTransaction() ? nullptr : schema)
        , m_statistics(sql.connection(), &sql.context().tableCounts(), m_schema)
        , m_names(sql.connection(), searchOrder(sql.job().attributes(), sql.libraries()), m_schema)
        , m_tables(
              m_sqliteText, sql.libraries() << HostNames::tempLibrary,
              [this](QStringView file) { return m_names.libraryOf(file.toString()); },
              [this](const TableRef &table) { return m_statistics.columns(table); },
              [this](const TableRef &object) { return m_names.viewOf(object); })
    {
    }

    const QList<PlanNode> &plan() const { return m_plan; }
    const QList<TableRef> &opened() const { return m_opened; }
    TableStatistics &statistics() { return m_statistics; }
    const StatementTables &tables() const { return m_tables; }

    // What SQLite could not compile is read as a scan of every table its text names.
    double worstCase()
    {
        double seconds = 0;
        for (const TableRef &table : m_tables.tables())
            seconds += double(m_statistics.rowCount(table)) * MachineCosts::ScanSecondsPerRow;
        return seconds;
    }

    void describe(StatementExplain::Basis *basis, bool valueSensitive)
    {
        // A partial index is used or not by the values compared.
        for (const TableRef &table : m_opened)
            valueSensitive = valueSensitive || m_statistics.hasPartialIndex(table);
        basis->stamps = m_tables.readsTemporaryObjects() ? std::nullopt : m_statistics.keptStamps();
        basis->valueSensitive = valueSensitive;
    }

private:
    // The text as the job's SQL runs it, in the libraries it runs it in.
    static QString sqliteText(SqlRunner &sql, const QString &statement)
    {
        sql.attachNewLibraries();
        return sql.isOpen() ? sql.toSqlite(statement)
                            : SqlAdapter(sql.libraries(), HostNames::generalLibrary).toSqlite(statement);
    }

    QString m_sqliteText;
    QList<PlanNode> m_plan;
    QList<TableRef> m_opened;
    SchemaCache *m_schema;
    TableStatistics m_statistics;
    SchemaNames m_names;
    StatementTables m_tables;
};

} // namespace

bool StatementExplain::explain(SqlRunner &sql, const QString &statement, ExplainResult *result, SqlError *failure,
                               Basis *basis)
{
    *failure = {};
    Reading reading(sql, statement, failure);
    if (failure->code != 0)
        return false;
    PlanExplainer explainer(reading.statistics(), reading.tables(), reading.opened());
    *result = explainer.explain(reading.plan());
    if (basis)
        reading.describe(basis, explainer.valueSensitive());
    return true;
}

double StatementExplain::estimate(SqlRunner &sql, const QString &statement, Basis *basis, SchemaCache *schema)
{
    SqlError failure;
    Reading reading(sql, statement, &failure, schema);
    // What fails to compile here should fail when it runs too; should it not, it still
    // gets no cheaper estimate than the tables it names. Such an estimate is not kept.
    if (failure.code != 0) {
        basis->stamps = std::nullopt;
        return reading.worstCase();
    }
    PlanCost cost(reading.statistics(), reading.tables(), reading.opened());
    const double seconds = cost.estimate(reading.plan());
    reading.describe(basis, cost.valueSensitive());
    return seconds;
}
