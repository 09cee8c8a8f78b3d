/*
 * Holds what one plan build shares, and hands pending chains to messages about temporary objects.
 * FindSubPlan first asks the pending list for the oldest entry with the given names in a category
 * the message's mask allows. Only when none fits, temporaries are allowed and the file is "*N",
 * does it take the oldest temporary-file chain that CompatibleSubplan accepts. take removes the
 * chosen entry and keeps only its first step.
 */
#include "explain/resolve/PlanBuildState.h"

#include "explain/input/MessageKey.h"
#include "explain/input/PlanFigures.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TJoin.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "platform/Dialogs.h"

// Members are built in declaration order; figures is declared after decimalSeparator and texts, so
// both exist when it takes them.
PlanBuildState::PlanBuildState(const PlanContext &context, const MonitorRows *rows)
    : context(context)
    , upperStatement(context.statement.toUpper())
    , DbMon(rows)
    , decimalSeparator(PlanFigures::decimalSeparator())
    , figures(decimalSeparator, texts)
{
}

namespace {
// The messages that take over a chain only when it does not begin with a table or
// index access or a join, and those that take over only a chain of index work.
bool takesPlainChains(quint64 key)
{
    return key == messageKey("CPI4321") || key == messageKey("CPI4329")
           || key == messageKey("CPI4327");
}

bool takesIndexChains(quint64 key)
{
    return key == messageKey("CPI4322") || key == messageKey("CPI4326")
           || key == messageKey("CPI4328");
}

// The categories of pending chains that CompatibleSubplan lets a message take over.
PendingSubPlans::Categories compatibleCategories(QStringView MsgId, bool AllowTemp)
{
    using P = PendingSubPlans;
    // No mask ever holds the Joined bit, so a join's chain is never found by name.
    const P::Categories temp = AllowTemp ? 1u << P::TempFile : 0u;
    const quint64 key = messageKey(MsgId);
    if (takesPlainChains(key))
        return 1u << P::Plain | 1u << P::IndexBuild | temp;
    // For CPI4322 the mask is 1 << 3 | 1 << 4, which is 24; any other message takes every category
    // but Joined, which is 62 with temporaries allowed.
    if (takesIndexChains(key))
        return 1u << P::IndexBuild | 1u << P::IndexAccess;
    return 1u << P::Plain | 1u << P::IndexBuild | 1u << P::IndexAccess | 1u << P::ScanOrJoin | temp;
}
} // namespace

bool PlanBuildState::CompatibleSubplan(const TSubPlan &SubPlan, QStringView MsgId)
{
    const TPlanStep *first = SubPlan.Step.get();
    const quint64 key = messageKey(MsgId);
    if (takesPlainChains(key))
        return !isA<TIndexAccess>(first) && !isA<TTableScan>(first) && !isA<TJoin>(first);
    if (takesIndexChains(key))
        return isA<TIndexAccess>(first) || isA<TIndexBuild>(first);
    return true;
}

StepPtr PlanBuildState::FindSubPlan(const PlanText &File, const PlanText &Lib, const PlanText &Mbr,
                                    bool AllowTemp, QStringView MsgId)
{
    if (TSubPlan *entry = SubPlanList.firstNamed(File, Lib, Mbr,
                                                 compatibleCategories(MsgId, AllowTemp)))
        return take(entry);
    if (!AllowTemp || File != QLatin1String("*N"))
        return {};
    TSubPlan *entry = SubPlanList.firstWithTempFile(
        [&MsgId](const TSubPlan &candidate) { return CompatibleSubplan(candidate, MsgId); });
    return entry ? take(entry) : StepPtr();
}

StepPtr PlanBuildState::take(TSubPlan *subPlan)
{
    // The entry must be in the list; the TSubPlan taken out is freed at the end of this statement,
    // after its step has been moved out.
    return std::move(SubPlanList.takeAt(SubPlanList.indexOf(subPlan))->Step);
}

TSubPlan &PlanBuildState::lastSubPlan()
{
    if (SubPlanList.isEmpty())
        SubPlanList.append(std::make_unique<TSubPlan>());
    return *SubPlanList.last();
}

void PlanBuildState::setTime(TPlanStep &step, QStringView text, bool pointFallback)
{
    // Text the cache cannot read as a time leaves the step's minutes and seconds as they were.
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
    // Each box is recorded before it is shown, through the context's callback when set.
    boxes.append(text);
    if (context.showBox)
        context.showBox(text);
    else
        Dialogs::showMessage(text);
}
