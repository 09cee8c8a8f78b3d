/*
 * Holds the state of one plan build: the statement, the monitor cursor, the figures and the
 * pending sub-plans. FindSubPlan hands a message the oldest pending chain that carries the
 * message's file name and whose first step suits the message. For an unnamed temporary object it
 * falls back to the temporary-file chains. take moves the step out and frees the sub-plan around
 * it.
 */
#include "explain/PlanBuildState.h"

#include "explain/PlanFigures.h"
#include "explain/TIndexAccess.h"
#include "explain/TIndexBuild.h"
#include "explain/TJoin.h"
#include "explain/TTableScan.h"
#include "explain/TTempFile.h"
#include "platform/Dialogs.h"

PlanBuildState::PlanBuildState(const PlanContext &context, const MonitorRows *rows)
    : context(context)
    , upperStatement(context.statement.toUpper())
    , DbMon(rows)
    , decimalSeparator(PlanFigures::decimalSeparator())
    , figures(decimalSeparator, texts)
{
}

bool PlanBuildState::CompatibleSubplan(const TSubPlan &SubPlan, QStringView MsgId)
{
    const TPlanStep *first = SubPlan.Step.get();
    // Example: a chain that begins with an index access is refused for these ids but accepted for
    // the next group; ids in neither group accept any chain.
    if (MsgId == QLatin1String("CPI4321") || MsgId == QLatin1String("CPI4329")
        || MsgId == QLatin1String("CPI4327"))
        return !isA<TIndexAccess>(first) && !isA<TTableScan>(first) && !isA<TJoin>(first);
    if (MsgId == QLatin1String("CPI4322") || MsgId == QLatin1String("CPI4326")
        || MsgId == QLatin1String("CPI4328"))
        return isA<TIndexAccess>(first) || isA<TIndexBuild>(first);
    return true;
}

namespace {
// The categories of pending chains that CompatibleSubplan lets a message take over.
PendingSubPlans::Categories compatibleCategories(QStringView MsgId, bool AllowTemp)
{
    using P = PendingSubPlans;
    // Follows the same split as CompatibleSubplan, in categories: Joined is never offered, and
    // TempFile only when AllowTemp is set.
    const P::Categories temp = AllowTemp ? 1u << P::TempFile : 0u;
    if (MsgId == QLatin1String("CPI4321") || MsgId == QLatin1String("CPI4329")
        || MsgId == QLatin1String("CPI4327"))
        return 1u << P::Plain | 1u << P::IndexBuild | temp;
    if (MsgId == QLatin1String("CPI4322") || MsgId == QLatin1String("CPI4326")
        || MsgId == QLatin1String("CPI4328"))
        return 1u << P::IndexBuild | 1u << P::IndexAccess;
    return 1u << P::Plain | 1u << P::IndexBuild | 1u << P::IndexAccess | 1u << P::ScanOrJoin | temp;
}
} // namespace

StepPtr PlanBuildState::FindSubPlan(const PlanText &File, const PlanText &Lib, const PlanText &Mbr,
                                    bool AllowTemp, QStringView MsgId)
{
    if (TSubPlan *entry = SubPlanList.firstNamed(File, Lib, Mbr,
                                                 compatibleCategories(MsgId, AllowTemp)))
        return take(entry);
    // Only a file named *N with AllowTemp searches the temporary-file chains regardless of name.
    if (!AllowTemp || File != QLatin1String("*N"))
        return {};
    TSubPlan *entry = SubPlanList.firstWithTempFile(
        [&MsgId](const TSubPlan &candidate) { return CompatibleSubplan(candidate, MsgId); });
    return entry ? take(entry) : StepPtr();
}

StepPtr PlanBuildState::take(TSubPlan *subPlan)
{
    // subPlan must be in the list; its emptied TSubPlan is destroyed at the end of this statement.
    return std::move(SubPlanList.takeAt(SubPlanList.indexOf(subPlan))->Step);
}

TSubPlan &PlanBuildState::lastSubPlan()
{
    // Callers always get a sub-plan to add to, even before any was appended.
    if (SubPlanList.isEmpty())
        SubPlanList.append(std::make_unique<TSubPlan>());
    return *SubPlanList.last();
}

void PlanBuildState::setTime(TPlanStep &step, QStringView text, bool pointFallback)
{
    if (const std::optional<FigureCache::Time> &time = figures.time(text, pointFallback)) {
        step.Minutes = time->Minutes;
        step.Seconds = time->Seconds;
    }
}

const PlanText &PlanBuildState::percentRows(QStringView numberRecords, QStringView recordsSelected)
{
    return figures.percentRows(numberRecords, recordsSelected);
}

void PlanBuildState::showBox(const QString &text)
{
    boxes.append(text);
    // Every text is kept in boxes, whether it is shown through the context's callback or the
    // platform dialog.
    if (context.showBox)
        context.showBox(text);
    else
        Dialogs::showMessage(text);
}
