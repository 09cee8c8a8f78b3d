#pragma once

#include "hostsim/explain/ExplainRecipes.h"
#include "hostsim/explain/PlanNode.h"
#include "hostsim/explain/StatementTables.h"

#include <QHash>
#include <QList>
#include <QString>

class TableStatistics;

// What SQLite's plan of a statement costs this host, in seconds, and the rows each of
// its queries gives. A query's loops nest, and the rows they give multiply. A loop read
// whole (a table scanned, the result of a common table or subquery, the rows of a table
// function or a list of values) is read again for every row of the loops outside it; one
// searched through a key (or an index built for it once) costs its search once, as the
// host joins by keys. A correlated subquery that reads something whole runs again for
// every row of its query. A recursive common table runs its step once for every row it
// may give: at most its bound; without one it is unbounded (infinite). A loop over a
// name the statement does not give is taken as a scan of the largest table the
// compilation opened.
class PlanCost
{
public:
    // One loop of a query.
    struct Loop
    {
        ExplainRecipes::PlanLine line; // its name written as the plan wrote it
        TableRef table;                // invalid for what is no table
        double tableRows = 0;          // the rows of what it reads
        double selected = 0;           // the rows one pass gives
        double passSeconds = 0;
        double buildSeconds = 0; // once, for an index built for it
        bool keyed = false;      // searched through a key: its cost counts once
    };

    // A search by a range of values counts the rows in it up to this many.
    static constexpr qint64 MostRangeRowsCounted = 1000;

    PlanCost(TableStatistics &statistics, const StatementTables &tables, QList<TableRef> opened);

    double estimate(const QList<PlanNode> &plan);

    // After estimate(): the loop of a plan line, null for a line that is no loop, and
    // the rows of a query, subquery or common table by its node (0: the statement's).
    const Loop *loop(int node) const;
    double rowsOf(int node) const { return m_rows.value(node); }
    // Whether the estimate rests on values the statement compares, not on its form
    // alone (a range whose rows were counted, a pattern whose prefix an index searches).
    bool valueSensitive() const { return m_valueSensitive; }

private:
    struct QueryCost
    {
        double rows = 1;
        double seconds = 0;
        bool readsWhole = false; // a loop of it reads something whole
    };
    enum class Object { Table, Result, Queue, Function, Constants };
    struct Named
    {
        Object object;
        double rows; // but for a table
    };

    QList<PlanNode> children(int parent) const;
    QueryCost query(int parent, const QString &recursion = {});
    void add(QueryCost &cost, const Loop &loop) const;
    QueryCost commonResult(const PlanNode &node, const QString &name);
    Loop loopOf(const PlanNode &node, const QString &recursion);
    Loop loopOver(const Named &object, const QString &verb, const QString &rest, qsizetype nameEnd);
    Loop eitherIndex(const PlanNode &node, const QString &recursion);
    QList<Named> objectsOf(const QString &name, const QString &recursion) const;
    Loop tableLoop(Loop loop);
    double searchRows(const Loop &loop, const QStringList &equal, const QString &range);
    double selection(const TableRef &table);
    TableRef largestOpened();

    TableStatistics &m_statistics;
    const StatementTables &m_tables;
    QList<TableRef> m_opened;
    QList<PlanNode> m_plan;
    QHash<int, Loop> m_loops;
    QHash<int, double> m_rows;
    QHash<QString, double> m_results; // a common table's or subquery's rows, by its plan name
    bool m_valueSensitive = false;
};
