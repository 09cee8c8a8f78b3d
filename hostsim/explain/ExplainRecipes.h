#pragma once

#include <QString>
#include <QStringList>

// The one place where SQLite's query plan meets the host optimizer's vocabulary:
// which shapes of plan text there are, which messages each kind of access gives in
// each place of a query, and the texts and monitor record of every message.
namespace ExplainRecipes {

enum class Shape {
    TableScan,      // SCAN t
    IndexOrder,     // SCAN t USING [COVERING] INDEX i: the whole index in key order
    IndexSearch,    // SEARCH t USING [COVERING] INDEX i (a=? ...)
    KeySearch,      // SEARCH t USING INTEGER PRIMARY KEY / PRIMARY KEY (...)
    TemporaryIndex, // SEARCH t USING AUTOMATIC ... INDEX (a=?)
    GroupSort,      // USE TEMP B-TREE FOR GROUP BY
    DistinctSort,   // USE TEMP B-TREE FOR DISTINCT
    OrderSort,      // USE TEMP B-TREE FOR ... ORDER BY
    Subquery,       // [CORRELATED] SCALAR|LIST SUBQUERY n, MATERIALIZE v, CO-ROUTINE v
    Compound,       // COMPOUND QUERY, MERGE (...)
    Other,          // anything else: a part of a compound, or detail the host has no word for
};

struct PlanLine
{
    Shape shape = Shape::Other;
    QString table;       // the name as the plan writes it
    QString index;       // SQLite's index name; empty for the rowid key
    bool covering = false;
    bool leftJoin = false;
    QStringList constraints; // "A=?", "B>?" ...
};

PlanLine read(const QString &detail);
bool isAccess(Shape shape);

// Where an access sits in its query.
enum class Role { Single, JoinFirst, JoinInner, HashInput };

// The messages an access gives, in order (a temporary index is built first).
QStringList accessMessages(Shape shape, Role role);

// The grouping code of CPI4325 for a sort shape.
QString groupingCode(Shape shape);

// A message's first- and second-level texts with its fields put in for &1, &2 ...,
// and the monitor record the message pairs with (0: none).
QString firstLevel(const QString &id, const QStringList &fields);
QString secondLevel(const QString &id, const QStringList &fields);
int monitorRecord(const QString &id);

} // namespace ExplainRecipes
