#pragma once

#include "explain/input/FigureCache.h"
#include "explain/input/MonitorCursor.h"
#include "explain/input/PlanContext.h"
#include "explain/memory/TextPool.h"
#include "explain/resolve/PendingSubPlans.h"

#include <QStringList>

// Everything one build works on: the pending sub-plans, the monitor cursor, the flags
// the handlers and passes share, and the boxes shown so far. Made afresh for every
// build, so nothing of an earlier explain reaches a later one.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class PlanBuildState
{
public:
    PlanBuildState(const PlanContext &context, const MonitorRows *rows);

    const PlanContext context;
    // The statement in upper case, as the handlers search it.
    const QString upperStatement;
    PendingSubPlans SubPlanList;
    MonitorCursor DbMon;
    bool NestedJoin = false;
    bool UnionProcessingDone = false;
    bool UnknownSMPInformation = false;
    QString LastHashStep;
    QString OverallTime;
    int GroupByCount = 0;
    // The user's decimal separator, as in force when the build started.
    const QChar decimalSeparator;
    QStringList boxes;
    // The message texts the steps keep.
    TextPool texts;
    // The figures made of monitor texts, shared through texts.
    FigureCache figures;

    // Removes the first pending chain that a message about a temporary object may take
    // over and returns its first step; null when there is none.
    StepPtr FindSubPlan(const PlanText &File, const PlanText &Lib, const PlanText &Mbr,
                        bool AllowTemp, QStringView MsgId);
    static bool CompatibleSubplan(const TSubPlan &SubPlan, QStringView MsgId);

    // The last pending sub-plan; when none is pending, a new empty one is started so
    // that a message that works on the last chain still shows its step.
    TSubPlan &lastSubPlan();
    void showBox(const QString &text);
    QStringView monitor(MonitorColumn column) const { return DbMon.value(column); }
    // The value as a step keeps it, shared through the build's texts.
    PlanText monitorText(MonitorColumn column) { return texts.keep(DbMon.value(column)); }
    // The figures of PlanFigures with the build's separator, shared through its texts.
    void setTime(TPlanStep &step, QStringView text, bool pointFallback);
    const PlanText &percentRows(QStringView numberRecords, QStringView recordsSelected);
    bool hasMonitorRow() const { return DbMon.DbMonAvailable; }

private:
    StepPtr take(TSubPlan *subPlan);
};
