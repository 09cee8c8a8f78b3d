#pragma once

#include "hostsim/advisor/IndexNeed.h"
#include "hostsim/advisor/OrderingColumns.h"
#include "hostsim/explain/ExplainRecipes.h"
#include "hostsim/explain/PlanExplainer.h"

#include <QHash>

class TableStatistics;

// Reads SQLite's plan of one statement for the accesses that an index would serve
// better: a file read whole for a selection or a join, a temporary index built for a
// join, and a temporary b-tree built to order the rows of a single-file query. The
// needs' costs, which rest on the tables' counts, are modelled apart (cost), once the
// key sets an analysis asks about are known: a table's sets are then counted together.
class PlanNeeds
{
public:
    // The plan lines read, by their text: a workload's plans repeat a few lines.
    using ReadLines = QHash<QString, ExplainRecipes::PlanLine>;

    // `readLines`, when given, keeps the lines read for the next statement's plan.
    PlanNeeds(TableStatistics &statistics, const StatementTables &tables, QList<OrderingColumn> ordering,
              ReadLines *readLines = nullptr);

    QList<IndexNeed> read(const QList<PlanNode> &plan);
    // False when no line of the plan reads a file whole, builds a temporary index or
    // sorts: the statement then lacks no index, whatever its text says.
    static bool mayNeed(const QList<PlanNode> &plan, ReadLines *readLines);
    // The key sets whose distinct keys the need's cost asks about.
    static QList<QStringList> countedKeys(const IndexNeed &need);
    static void cost(TableStatistics &statistics, IndexNeed *need);

private:
    void readQuery(int parent, bool outermost);
    static ExplainRecipes::PlanLine lineOf(const QString &detail, ReadLines *readLines);
    // `table`: the file the line reads, as the statement names it. `joined`: the file is
    // (or would better be) reached from another file's rows.
    void consider(const ExplainRecipes::PlanLine &line, const TableRef &table, bool joined, bool sorted);
    // The ordering columns when they all belong to `table`; empty otherwise.
    QList<OrderingColumn> orderingOf(const TableRef &table);

    TableStatistics &m_statistics;
    const StatementTables &m_tables;
    QList<OrderingColumn> m_ordering;
    ReadLines *m_readLines = nullptr;
    QList<PlanNode> m_plan;
    QList<IndexNeed> m_needs;
};
