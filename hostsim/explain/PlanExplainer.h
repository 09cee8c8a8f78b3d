#pragma once

#include "hostsim/explain/ExplainRecipes.h"
#include "hostsim/explain/PlanCost.h"
#include "hostsim/explain/PlanNode.h"
#include "hostsim/explain/StatementTables.h"
#include "hostsim/explain/TableStatistics.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One optimizer message as YKEXPLAIN returns it.
struct ExplainMessage
{
    QString id;
    QStringList fields; // field 1 first
    QString firstLevel() const { return ExplainRecipes::firstLevel(id, fields); }
    QString secondLevel() const { return ExplainRecipes::secondLevel(id, fields); }
    // The identifier, then each field introduced by ":)".
    QString replacement() const;
};

// A database-monitor record: column name -> value; QQRID always set.
using MonitorRecord = QMap<QString, QString>;

struct ExplainResult
{
    QList<ExplainMessage> messages;
    QList<MonitorRecord> records; // in the order the messages pair with them
    double seconds = 0;           // the estimated run time (infinite: unbounded)
};

// Derives the optimizer's messages and monitor records for a statement from SQLite's
// own plan of it and the tables' statistics, the way the host optimizer reports its
// decisions: table scans, index use, temporary indexes, nested-loop and hash joins,
// sorts and groupings, temporary files for subqueries, and index advice. The figures
// (rows, seconds, the estimate) are the plan's cost (PlanCost).
class PlanExplainer
{
public:
    // `opened`: the tables SQLite's compilation of the statement opened.
    PlanExplainer(TableStatistics &statistics, const StatementTables &tables, QList<TableRef> opened);

    ExplainResult explain(const QList<PlanNode> &plan);
    // After explain(): see PlanCost::valueSensitive.
    bool valueSensitive() const { return m_cost.valueSensitive(); }

private:
    struct Access;
    struct TempFile
    {
        QString name;
        double rows = 0;
    };

    QList<PlanNode> children(int parent) const;
    // Explains one query (the lines under `parent`).
    void explainQuery(int parent);
    Access access(const PlanCost::Loop &loop);
    void advise(const Access &access);
    void joinNestedLoop(QList<Access> &accesses);
    void joinByHashing(QList<Access> &accesses, const QList<TempFile> &temps);
    void buildIndex(const Access &access);
    void emitAccess(const Access &access, ExplainRecipes::Role role, int position, bool withBuild);
    void emitTempScan(const TempFile &temp, double joinRows);
    void emitSort(ExplainRecipes::Shape shape, double rows);
    void add(const QString &id, const QStringList &fields, MonitorRecord record = {});

    TableStatistics &m_statistics;
    const StatementTables &m_tables;
    PlanCost m_cost;
    QList<PlanNode> m_plan;
    ExplainResult m_result;
    int m_tempFiles = 0;
};
