/*
 * Folds the pending sub-plans into as many chains as the statement's unions call for.
 * ResolveUnions runs four passes (hash joins, intermediate results, temporary tables, SMP
 * results), each repeated while it shrinks the list and the list is above the expected count. The
 * passes share Facts cached in m_facts, one per list index: forget marks an entry's facts stale
 * and take erases them with the entry, so both stay aligned. SMP targets come from a lazily built
 * map of file and library to entry orders. A scope guard drops all of it, and what remains above
 * one entry is put under a TUnion.
 */
#include "explain/resolve/PlanResolver.h"

#include "explain/input/FieldSplitter.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TJoin.h"
#include "explain/model/TSort.h"
#include "explain/model/TTableScan.h"
#include "explain/resolve/PlanSearch.h"

#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

namespace {
bool isParallelSource(QStringView source)
{
    // The two sources the resolver treats as parallel steps, both for a sub-plan's source and for
    // a step's.
    return source == QLatin1String("CPI4330") || source == QLatin1String("CPI4331");
}

// "a,b,c,d," from the values; shared through the build's texts, as joins of the
// same kind repeat their lines.
PlanText joinLine(std::initializer_list<QStringView> values, TextPool &texts)
{
    // Every value is followed by a comma, the last too: "IN", "NL", "10" and "" through JoinType
    // give "Inner,No,10,-,".
    QVarLengthArray<QChar, 128> line;
    for (const QStringView value : values) {
        line.append(value.data(), value.size());
        line.append(QLatin1Char(','));
    }
    return texts.keep(QStringView(line.data(), line.size()));
}

// The step takes the parallel step's tasks and reason.
void takeTasks(TParallelTasks &step, const TPlanStep &parallel)
{
    // Assigns only the TParallelTasks part of the step; a parallel step of another kind leaves it
    // unchanged.
    if (const auto *from = dynamic_cast<const TParallelTasks *>(&parallel))
        step = *from;
}

// Puts Replacement in Target's place: it takes over the old step's chain, and the old
// step is freed.
void replaceStep(StepPtr &Target, StepPtr Replacement)
{
    // The chain must move out before Target is overwritten, as that assignment frees the old step
    // and whatever it still owns.
    Replacement->Step = std::move(Target->Step);
    Target = std::move(Replacement);
}
} // namespace

PlanResolver::PlanResolver(PlanBuildState &state)
    : m_state(state)
{
}

QString PlanResolver::JoinType(QStringView Code)
{
    // Built once and searched in order; the empty code shows as "-".
    static const struct
    {
        QLatin1String code;
        QString text;
    } texts[] = {
        {QLatin1String(""), QStringLiteral("-")},           {QLatin1String("NL"), QStringLiteral("No")},
        {QLatin1String("MF"), QStringLiteral("Yes")},       {QLatin1String("HJ"), QStringLiteral("No")},
        {QLatin1String("IN"), QStringLiteral("Inner")},     {QLatin1String("PO"), QStringLiteral("Left-outer")},
        {QLatin1String("EX"), QStringLiteral("Exception")}, {QLatin1String("CP"), QStringLiteral("Cartesian")},
    };
    for (const auto &entry : texts) {
        if (Code == entry.code)
            return entry.text;
    }
    // A code the table does not know is shown as it is.
    return Code.toString();
}

int PlanResolver::expectedSubPlans(const QString &upperStatement)
{
    const QString &text = upperStatement;
    int expected = 1;
    // Each occurrence of UNION in the upper-cased text adds one: "A UNION B UNION ALL C" expects
    // 3.
    for (qsizetype at = text.indexOf(QLatin1String("UNION")); at >= 0;
         at = text.indexOf(QLatin1String("UNION"), at + 1))
        ++expected;
    return expected;
}

void PlanResolver::ResolveJoins()
{
    // Cleared before the joined entries are taken out, whether or not any are found.
    m_state.NestedJoin = false;
    PendingSubPlans::SubPlans joined = m_state.SubPlanList.takeJoins();
    if (joined.empty())
        return; // nothing was joined: no empty join step
    auto join = std::make_unique<TJoin>();
    join->Source = u"JOIN"_pt;
    join->JoinSteps.reserve(joined.size());
    join->JoinInfo.reserve(joined.size());
    for (const std::unique_ptr<TSubPlan> &subPlan : joined) {
        join->JoinSteps.push_back(std::move(subPlan->Step));
        join->JoinInfo.push_back(joinLine({JoinType(subPlan->JoinType), JoinType(subPlan->JoinOp),
                                        subPlan->JoinRows, JoinType(subPlan->JoinSelection)},
                                       m_state.texts));
        // Each entry overwrites it, so the join keeps the rows of the last joined entry.
        join->NumberRecords = subPlan->JoinRows;
    }
    auto result = std::make_unique<TSubPlan>();
    result->Source = u"JOIN"_pt;
    StepPtr &first = join->JoinSteps.front();
    // A leading TGroupBy is lifted above the join: GroupBy→X in the first slot becomes
    // GroupBy→Join with X in that slot. first refers into JoinSteps, so the group by must leave it
    // before the slot is rewired, and the join moves last.
    if (isExactly<TGroupBy>(first.get())) {
        // Grouping of the first file is done on the join's result.
        StepPtr groupBy = std::move(first);
        first = std::move(groupBy->Step);
        groupBy->Step = std::move(join);
        result->Step = std::move(groupBy);
        result->RefFile = result->RefLib = result->RefMbr = u"*N"_pt;
    } else {
        result->Step = std::move(join);
    }
    m_state.SubPlanList.append(std::move(result));
}

bool PlanResolver::ResolveHashJoin()
{
    PendingSubPlans &list = m_state.SubPlanList;
    // Pairs each entry whose chain holds a CPI4333 join with the entry right after it, and returns
    // after the first merge as the indices then shift; repeatWhileShrinking calls it again.
    for (int i = 1; i < list.size(); ++i) {
        if (!factsOf(i - 1).hashJoin)
            continue;
        TSubPlan *input = list.at(i);
        for (TPlanStep *step = list.at(i - 1)->Step.get(); step; step = step->Step.get()) {
            if (step->Source != QLatin1String("CPI4333"))
                continue;
            auto *hashJoin = dynamic_cast<TJoin *>(step);
            if (!hashJoin)
                continue;
            for (StepPtr &entry : hashJoin->JoinSteps) {
                const auto *scan = dynamic_cast<const TTableScan *>(entry.get());
                // Only a bare scan of exactly TTableScan, with no chain below it and naming the
                // input's reference file, library and member, is taken as reading the input.
                const bool readsInput = isExactly<TTableScan>(scan) && !scan->Step
                                        && scan->NamedFile == input->RefFile
                                        && scan->NamedLib == input->RefLib
                                        && scan->NamedMbr == input->RefMbr;
                if (readsInput) {
                    // Only a matching scan adds a join line, built from the input's codes as they
                    // stand; an unknown-relationship slot is filled without one.
                    hashJoin->JoinInfo.push_back(joinLine({input->JoinType, input->JoinOp,
                                                        input->JoinRows, input->JoinSelection},
                                                       m_state.texts));
                    hashJoin->NumberRecords = input->JoinRows;
                } else if (!isExactly<TUnknownRelationship>(entry.get())) {
                    continue;
                }
                entry = std::move(input->Step);
                // The earlier entry's chain changed, so its facts go stale; erasing index i
                // afterwards leaves index i - 1 where it is.
                forget(i - 1);
                take(i);
                return true;
            }
        }
    }
    return false;
}

bool PlanResolver::ResolveIntermediateResults()
{
    PendingSubPlans &list = m_state.SubPlanList;
    bool changed = false;
    for (int i = 1; i < list.size(); ++i) {
        const Facts reader = factsOf(i);
        if (reader.parallel)
            continue;
        // The file end found with "*QUERY*"; only one with an empty chain takes the previous
        // entry's chain.
        TPlanStep *found = reader.ends.file;
        if (!found || found->Step)
            continue;
        found->Step = std::move(list.at(i - 1)->Step);
        // forget comes first: after take(i - 1) the reader sits at i - 1, and forgetting index i
        // would mark the wrong entry.
        forget(i);
        take(i - 1);
        changed = true;
    }
    return changed;
}

bool PlanResolver::ResolveTempTables()
{
    PendingSubPlans &list = m_state.SubPlanList;
    for (int i = 1; i < list.size(); ++i) {
        // The end found by kind takes the chain of the oldest entry, at 0, not of the one before
        // it; i starts at 1, so the end is never in the chain it receives.
        TPlanStep *found = factsOf(i).ends.kind;
        if (found && !found->Step) {
            found->Step = std::move(list.at(0)->Step);
            forget(i);
            take(0);
            return true;
        }
    }
    return false;
}

bool PlanResolver::ResolveSMPResults()
{
    PendingSubPlans &list = m_state.SubPlanList;
    // With facts kept, the search resumes where the last call found a parallel entry: entries
    // before it were not parallel, and applying a step changes no entry's source.
    for (int i = m_keepFacts ? std::max(1, m_smpFrom) : 1; i < list.size(); ++i) {
        if (!factsOf(i).parallel)
            continue;
        m_smpFrom = i;
        StepPtr &smp = list.at(i)->Step;
        // An entry with no step, or whose step no earlier entry takes, sets the flag; it is
        // removed either way.
        if (!smp || !applyToEarlier(i, smp))
            m_state.UnknownSMPInformation = true;
        take(i);
        return true;
    }
    return false;
}

// Applies the parallel step of the sub-plan at i to the first sub-plan before it that
// takes it.
bool PlanResolver::applyToEarlier(int i, StepPtr &Smp)
{
    PendingSubPlans &list = m_state.SubPlanList;
    // Only with facts kept, as the map is learned once and then read by entry order.
    const StepList<quint64> *candidates = m_keepFacts ? targetsOf(*Smp) : nullptr;
    if (!candidates) {
        for (int j = 0; j < i; ++j) {
            if (ApplySmpToSubplan(list.at(j)->Step, Smp, false)) {
                forget(j);
                return true;
            }
        }
        return false;
    }
    // The candidates rise in list order, so the search stops at the first one not before the
    // parallel entry: with candidates 3, 7 and 12 and an entry of order 10, it tries 3 and 7.
    // Orders of taken entries give -1 and are passed over.
    const quint64 before = list.orderAt(i);
    for (const quint64 order : *candidates) {
        if (order >= before)
            break;
        const int j = list.indexOfOrder(order);
        if (j >= 0 && ApplySmpToSubplan(list.at(j)->Step, Smp, false)) {
            forget(j);
            return true;
        }
    }
    return false;
}

// The sub-plans that may take the parallel step, in list order; null when every one
// must be asked, as a name ending in "*" matches many files.
const StepList<quint64> *PlanResolver::targetsOf(const TPlanStep &Smp)
{
    // Only exactly TPTableScan, or any TIndexAccess, is looked up; any other step asks every
    // earlier entry.
    const bool scan = isExactly<TPTableScan>(&Smp);
    const auto *access = dynamic_cast<const TIndexAccess *>(&Smp);
    if (!scan && !access)
        return nullptr;
    const QStringView file = scan ? static_cast<const TPTableScan &>(Smp).ScanFile.view() : access->NamedFile.view();
    const QStringView lib = scan ? static_cast<const TPTableScan &>(Smp).ScanLib.view() : access->NamedLib.view();
    if (file.endsWith(QLatin1Char('*')) || lib.endsWith(QLatin1Char('*')))
        return nullptr;
    if (!m_knowTargets)
        learnTargets();
    const auto &targets = scan ? m_scansOf : m_indexesOf;
    // Keys are trimmed file and library; a pair no chain names gives the empty list, so no entry
    // is asked.
    const auto found = targets.constFind({trimmedView(file).toString(), trimmedView(lib).toString()});
    static const StepList<quint64> none;
    return found == targets.cend() ? &none : &*found;
}

void PlanResolver::learnTargets()
{
    // Set first, so the map is learned once until the scope guard in ResolveUnions clears it.
    m_knowTargets = true;
    const PendingSubPlans &list = m_state.SubPlanList;
    std::vector<const TPlanStep *> steps;
    for (int i = 0; i < list.size(); ++i) {
        const quint64 order = list.orderAt(i);
        // One chain that scans the same file twice notes its order once; as i rises, each list
        // stays ascending.
        const auto note = [order](StepList<quint64> &orders) {
            if (orders.empty() || orders.back() != order)
                orders.push_back(order);
        };
        // Every step of the chain, of its joins and of its auxiliary chains; a parallel
        // step takes no other.
        steps.assign(1, list.at(i)->Step.get());
        while (!steps.empty()) {
            const TPlanStep *step = steps.back();
            steps.pop_back();
            if (!step)
                continue;
            const auto *scan = dynamic_cast<const TTableScan *>(step);
            const auto *access = dynamic_cast<const TIndexAccess *>(step);
            // Parallel-source steps are not noted, as applyDirectly never replaces them.
            if (scan && !isParallelSource(step->Source))
                note(m_scansOf[{trimmedView(scan->ScanFile).toString(), trimmedView(scan->ScanLib).toString()}]);
            if (access && !isParallelSource(step->Source))
                note(m_indexesOf[{trimmedView(access->NamedFile).toString(),
                                  trimmedView(access->NamedLib).toString()}]);
            steps.push_back(step->Step.get());
            steps.push_back(step->AuxPlan.get());
            if (const auto *join = dynamic_cast<const TJoin *>(step)) {
                for (const StepPtr &joined : join->JoinSteps)
                    steps.push_back(joined.get());
            }
        }
    }
}

bool PlanResolver::ApplySmpToSubplan(StepPtr &Target, StepPtr &Smp, bool InBitmap)
{
    // Depth first: a step's auxiliary chain before the rest of its chain, a join's chains
    // in order. The slots still to search wait on a stack of their own, as joins nest as
    // deep as the messages make them, far deeper than the thread's stack goes.
    struct Pending
    {
        StepPtr *slot;
        bool inBitmap;
    };
    // Seeded with the target slot and its bitmap flag.
    QVarLengthArray<Pending, 16> stack{{&Target, InBitmap}};
    while (!stack.empty()) {
        const Pending pending = stack.back();
        stack.pop_back();
        StepPtr &slot = *pending.slot;
        if (!slot)
            continue;
        if (applyDirectly(slot, Smp, pending.inBitmap))
            return true;
        TPlanStep *step = slot.get();
        // A join's chains are searched only when nothing follows the join; they are pushed in
        // reverse so the first pops first.
        if (step->Step) {
            stack.push_back({&step->Step, pending.inBitmap});
        } else if (auto *join = dynamic_cast<TJoin *>(step)) {
            for (auto joined = join->JoinSteps.rbegin(); joined != join->JoinSteps.rend(); ++joined)
                stack.push_back({&*joined, pending.inBitmap});
        }
        // Only an EVI scan looks into auxiliary chains, marked as inside a bitmap; pushed last,
        // they pop before the rest.
        if (isExactly<TPEviScan>(Smp.get()) && step->AuxPlan)
            stack.push_back({&step->AuxPlan, true});
    }
    return false;
}

bool PlanResolver::applyDirectly(StepPtr &Target, StepPtr &Smp, bool InBitmap)
{
    // A parallel step never replaces another, and an EVI scan applies only inside a bitmap's
    // auxiliary chain.
    if (isParallelSource(Target->Source) || (isA<TPEviScan>(Smp.get()) && !InBitmap))
        return false;
    if (isExactly<TPTableScan>(Smp.get()))
        return applyToScan(Target, Smp);
    return applyToIndex(Target, Smp);
}

bool PlanResolver::applyToScan(StepPtr &Target, StepPtr &Smp)
{
    auto *scan = dynamic_cast<TTableScan *>(Target.get());
    auto *parallel = static_cast<TPTableScan *>(Smp.get());
    if (!scan || !PlanSearch::patternMatches(scan->ScanFile, parallel->ScanFile)
        || !PlanSearch::patternMatches(scan->ScanLib, parallel->ScanLib))
        return false;
    // With no auxiliary chain the parallel step takes the scan's place outright, and Smp is left
    // empty.
    if (!scan->AuxPlan) {
        replaceStep(Target, std::move(Smp));
        return true;
    }
    // A scan already of the parallel bitmap kind only takes the tasks and source; the parallel
    // step is freed.
    if (auto *bitmapScan = dynamic_cast<TPBitmapTableScan *>(scan)) {
        takeTasks(*bitmapScan, *parallel);
        bitmapScan->Source = parallel->Source;
        Smp.reset();
        return true;
    }
    auto replacement = std::make_unique<TPBitmapTableScan>();
    takeTasks(*replacement, *parallel);
    replacement->Source = parallel->Source;
    if (const auto *bitmap = dynamic_cast<const TBitmapTableScan *>(scan))
        replacement->Bitmaps = bitmap->Bitmaps;
    replacement->copyFacts(*scan);
    // The auxiliary chain and facts move before replaceStep frees the old scan.
    replacement->AuxPlan = std::move(scan->AuxPlan);
    replaceStep(Target, std::move(replacement));
    Smp.reset();
    return true;
}

bool PlanResolver::applyToIndex(StepPtr &Target, StepPtr &Smp)
{
    auto *access = dynamic_cast<TIndexAccess *>(Target.get());
    const auto *parallel = dynamic_cast<const TIndexAccess *>(Smp.get());
    if (!access || !parallel || !PlanSearch::patternMatches(access->NamedFile, parallel->NamedFile)
        || !PlanSearch::patternMatches(access->NamedLib, parallel->NamedLib))
        return false;
    if (isExactly<TPEviScan>(parallel) && isA<TEviScan>(access)) {
        replaceStep(Target, std::move(Smp));
        return true;
    }
    // Of index access kinds, only exactly TIndexOnlySeek is upgraded; others decline, and the
    // search goes on.
    if (!isExactly<TIndexOnlySeek>(access))
        return false;
    auto replacement = std::make_unique<TPIndexOnlySeek>();
    takeTasks(*replacement, *parallel);
    replacement->AuxPlan = std::move(access->AuxPlan);
    replacement->copyFacts(*access);
    replaceStep(Target, std::move(replacement));
    Smp.reset();
    return true;
}

void PlanResolver::repeatWhileShrinking(int expected, bool (PlanResolver::*pass)())
{
    // Expected 2 and 5 entries: the pass runs, and if it leaves 4, it runs again; a run that
    // removes nothing, or reaching 2, stops it.
    int before = 0;
    do {
        before = m_state.SubPlanList.size();
        if (before <= expected)
            return;
        (this->*pass)();
    } while (m_state.SubPlanList.size() != before);
}

void PlanResolver::ResolveUnions()
{
    // A second call expects a single chain.
    const int expected = m_state.UnionProcessingDone
                             ? 1
                             : expectedSubPlans(m_state.upperStatement);
    m_state.UnionProcessingDone = true;
    // The passes below look at every chain again after each change: each chain is
    // walked once for all of them, and again only when a pass changed it.
    if (m_state.SubPlanList.size() > expected)
        learnAll();
    {
        // Clears the caches however the block is left, so later calls to factsOf learn afresh from
        // the list.
        const auto forgetAll = qScopeGuard([this] {
            m_keepFacts = false;
            m_facts.clear();
            m_knowTargets = false;
            m_scansOf.clear();
            m_indexesOf.clear();
        });
        repeatWhileShrinking(expected, &PlanResolver::ResolveHashJoin);
        repeatWhileShrinking(expected, &PlanResolver::ResolveIntermediateResults);
        repeatWhileShrinking(expected, &PlanResolver::ResolveTempTables);
        // Reset here, so the box below reports only this run's SMP pass.
        m_state.UnknownSMPInformation = false;
        m_smpFrom = 1;
        repeatWhileShrinking(expected, &PlanResolver::ResolveSMPResults);
    }
    if (m_state.UnknownSMPInformation)
        m_state.showBox(QStringLiteral(
            "Some of the SMP information could not be displayed in the SQL plan because it was "
            "incomplete or inaccurate.  See messages CPI4330 and CPI4331 in the SQL log tab for "
            "information on SMP."));
    if (m_state.SubPlanList.size() > expected)
        m_state.showBox(QStringLiteral(
            "SQL plan integrity check.  Unreferenced subplan items were detected and treated as "
            "a union. The plan displayed may not be representative of the actual query "
            "implementation. Take corrective actions for any previous error messages and try "
            "the request again. If the SQL statement contains sub-queries, the SQL statement is "
            "not supported by this version of Pilvaro. If the problem continues, select the "
            "menu option 'SQL'->'Save current SQL plan'.  Send the saved file to ")
            + m_state.context.supportAddress + QStringLiteral(" for analysis."));
    // Two or more remaining, even at the expected count, are always united.
    if (m_state.SubPlanList.size() > 1)
        uniteRemaining();
}

PlanResolver::Facts PlanResolver::learn(const TSubPlan &subPlan)
{
    Facts facts;
    facts.known = true;
    facts.parallel = isParallelSource(subPlan.Source);
    // Stops at the first CPI4333 join in the main chain.
    for (TPlanStep *step = subPlan.Step.get(); step && !facts.hashJoin; step = step->Step.get())
        facts.hashJoin = step->Source == QLatin1String("CPI4333") && dynamic_cast<TJoin *>(step);
    facts.ends = PlanSearch::FindEnds(subPlan.Step.get(), QStringLiteral("*QUERY*"),
                                      QStringLiteral("TTempFile"));
    return facts;
}

void PlanResolver::learnAll()
{
    // The chains lie apart in memory: a batch of them is asked for at once before each
    // is walked, so that their misses overlap and the walks find their steps at hand.
    constexpr int batch = 32;
    const PendingSubPlans &list = m_state.SubPlanList;
    m_facts.clear();
    m_facts.reserve(size_t(list.size()));
    std::vector<TPlanStep *> chains;
    chains.reserve(batch);
    for (int from = 0; from < list.size(); from += batch) {
        const int to = std::min(list.size(), from + batch);
        for (int i = from; i < to; ++i) {
            const TSubPlan *subPlan = list.at(i);
            __builtin_prefetch(&subPlan->Step);
            __builtin_prefetch(&subPlan->Source);
        }
        chains.clear();
        for (int i = from; i < to; ++i) {
            const TSubPlan *subPlan = list.at(i);
            __builtin_prefetch(subPlan->Source.data());
            chains.push_back(subPlan->Step.get());
        }
        PlanSearch::prefetchChains(chains);
        for (int i = from; i < to; ++i)
            m_facts.push_back(learn(*list.at(i)));
    }
    // Set only once m_facts holds one Facts for each entry.
    m_keepFacts = true;
}

PlanResolver::Facts PlanResolver::factsOf(int i)
{
    if (!m_keepFacts)
        return learn(*m_state.SubPlanList.at(i));
    Facts &facts = m_facts[size_t(i)];
    // Facts marked stale by forget are learned again on first use.
    if (!facts.known)
        facts = learn(*m_state.SubPlanList.at(i));
    return facts;
}

void PlanResolver::forget(int i)
{
    if (m_keepFacts)
        m_facts[size_t(i)].known = false;
}

std::unique_ptr<TSubPlan> PlanResolver::take(int i)
{
    // Erased with the entry, so m_facts keeps one Facts for each list index.
    if (m_keepFacts)
        m_facts.erase(m_facts.begin() + i);
    return m_state.SubPlanList.takeAt(i);
}

void PlanResolver::uniteRemaining()
{
    auto unionStep = std::make_unique<TUnion>();
    // The list is emptied, and the union's chains follow the list order; the result is then its
    // only entry.
    PendingSubPlans::SubPlans remaining = m_state.SubPlanList.takeAll();
    unionStep->JoinSteps.reserve(remaining.size());
    for (std::unique_ptr<TSubPlan> &subPlan : remaining)
        unionStep->JoinSteps.push_back(std::move(subPlan->Step));
    auto result = std::make_unique<TSubPlan>();
    result->Source = u"UNION"_pt;
    result->Step = std::move(unionStep);
    m_state.SubPlanList.append(std::move(result));
}
