#pragma once

#include "hostsim/explain/ExplainRecipes.h"
#include "hostsim/explain/StatementTables.h"
#include "hostsim/explain/TableStatistics.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One line of SQLite's EXPLAIN QUERY PLAN.
struct PlanNode
{
    int id = 0;
    int parent = 0;
    QString detail;
};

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
    double seconds = 0;           // the estimated run time
};

// Derives the optimizer's messages and monitor records for a statement from SQLite's
// own plan of it and the tables' statistics, the way the host optimizer reports its
// decisions: table scans, index use, temporary indexes, nested-loop and hash joins,
// sorts and groupings, temporary files for subqueries, and index advice.
class PlanExplainer
{
public:
    PlanExplainer(TableStatistics &statistics, const StatementTables &tables);

    ExplainResult explain(const QList<PlanNode> &plan);

private:
    struct Access;
    struct TempFile
    {
        QString name;
        double rows = 0;
    };

    QList<PlanNode> children(int parent) const;
    // Explains one query (the lines under `parent`); returns the rows it gives.
    double explainQuery(int parent);
    Access access(const ExplainRecipes::PlanLine &line);
    void advise(const Access &access);
    double selection(const TableRef &table, const QStringList &tested);
    double joinNestedLoop(QList<Access> &accesses);
    double joinByHashing(QList<Access> &accesses, const QList<TempFile> &temps);
    void buildIndex(const Access &access);
    void emitAccess(const Access &access, ExplainRecipes::Role role, int position, bool withBuild);
    void emitTempScan(const TempFile &temp, double joinRows);
    void emitSort(ExplainRecipes::Shape shape, double rows);
    void add(const QString &id, const QStringList &fields, MonitorRecord record = {});

    TableStatistics &m_statistics;
    const StatementTables &m_tables;
    QList<PlanNode> m_plan;
    ExplainResult m_result;
    double m_seconds = 0;
    int m_tempFiles = 0;
};
