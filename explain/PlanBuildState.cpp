#include "explain/PlanBuildState.h"

#include "explain/TIndexAccess.h"
#include "explain/TIndexBuild.h"
#include "explain/TJoin.h"
#include "explain/TTableScan.h"
#include "explain/TTempFile.h"
#include "platform/Dialogs.h"

PlanBuildState::PlanBuildState(const PlanContext &context, const MonitorRows *rows)
    : context(context)
    , DbMon(rows)
{
}

bool PlanBuildState::CompatibleSubplan(const TSubPlan &SubPlan, const QString &MsgId)
{
    const TPlanStep *first = SubPlan.Step.get();
    if (MsgId == QLatin1String("CPI4321") || MsgId == QLatin1String("CPI4329")
        || MsgId == QLatin1String("CPI4327"))
        return !isA<TIndexAccess>(first) && !isA<TTableScan>(first) && !isA<TJoin>(first);
    if (MsgId == QLatin1String("CPI4322") || MsgId == QLatin1String("CPI4326")
        || MsgId == QLatin1String("CPI4328"))
        return isA<TIndexAccess>(first) || isA<TIndexBuild>(first);
    return true;
}

StepPtr PlanBuildState::FindSubPlan(const QString &File, const QString &Lib, const QString &Mbr,
                                    bool AllowTemp, const QString &MsgId)
{
    for (TSubPlan *entry : SubPlanList.named(File, Lib, Mbr)) {
        if (dynamic_cast<TSubPlanJoin *>(entry) || !CompatibleSubplan(*entry, MsgId))
            continue;
        if (isA<TTempFile>(entry->Step.get()) && !AllowTemp)
            continue;
        return take(entry);
    }
    if (!AllowTemp || File != QLatin1String("*N"))
        return {};
    TSubPlan *entry = SubPlanList.firstWithTempFile(
        [&MsgId](const TSubPlan &candidate) { return CompatibleSubplan(candidate, MsgId); });
    return entry ? take(entry) : StepPtr();
}

StepPtr PlanBuildState::take(TSubPlan *subPlan)
{
    return std::move(SubPlanList.takeAt(SubPlanList.indexOf(subPlan))->Step);
}

TSubPlan &PlanBuildState::lastSubPlan()
{
    if (SubPlanList.isEmpty())
        SubPlanList.append(std::make_unique<TSubPlan>());
    return *SubPlanList.last();
}

void PlanBuildState::showBox(const QString &text)
{
    boxes.append(text);
    if (context.showBox)
        context.showBox(text);
    else
        Dialogs::showMessage(text);
}
