/*
 * Turns the optimizer's temporary-object messages into plan steps and files them in the shared
 * build state's subplan list. Each chain of steps is singly linked through Step, with the top step
 * first. Most handlers grow a chain from the bottom with onTop and append it as a new TSubPlan;
 * CPI4325 instead stacks steps onto the last subplan already in the list. Message fields give
 * names, estimates and times, and when the state holds a monitor row its columns add or replace
 * counts, join facts and times. The resolver is reached only from CPI4325 code 5, before the
 * temporary results are placed.
 */
#include "explain/build/TempObjectMessages.h"

#include "explain/input/MessageFields.h"
#include "explain/input/PlanFigures.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TRecordSelection.h"
#include "explain/model/TSort.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "explain/model/TTempResults.h"
#include "explain/resolve/PlanResolver.h"

namespace {
// Only the first six characters are compared, so "*QUERY0001" matches as well as "*QUERY". A name
// shorter than six characters never matches.
bool isTemporaryName(QStringView name)
{
    const QStringView start = name.left(6);
    return start == QLatin1String("*QUERY") || start == QLatin1String("*TEMPX");
}

// Puts step on top of chain and returns the new chain.
StepPtr onTop(StepPtr step, StepPtr chain)
{
    // Any chain the step already held is replaced, so callers pass newly made steps. A null chain
    // makes the step the bottom of its chain.
    step->Step = std::move(chain);
    return step;
}

// Three consecutive fields starting at first give file, library and member. The handlers pass 1
// for CPI4324 and 4 for the index messages.
template<class T>
void setNames(T &step, const MessageFields &fields, int first)
{
    step.NamedFile = fields.text(first);
    step.NamedLib = fields.text(first + 1);
    step.NamedMbr = fields.text(first + 2);
}

// Same three-field layout as setNames. It fills the reference names that CPI4324 hands to
// FindSubPlan.
void setRefNames(TSubPlan &subPlan, const MessageFields &fields, int first)
{
    subPlan.RefFile = fields.text(first);
    subPlan.RefLib = fields.text(first + 1);
    subPlan.RefMbr = fields.text(first + 2);
}

// The scanned file sits in fields 7 to 9 for both the table scan and the index build of CPI4321
// and CPI4322.
template<class T>
void setScanNames(T &step, const MessageFields &fields)
{
    step.ScanFile = fields.text(7);
    step.ScanLib = fields.text(8);
    step.ScanMbr = fields.text(9);
}

// All three index names become "*N", which the hint shows as "Temporary". Rows and key fields come
// from fields 15 and 17; callers may then overwrite the rows from the monitor.
void setTemporaryIndex(TIndexAccess &access, const MessageFields &fields, const PlanText &source)
{
    access.Source = source;
    setNames(access, fields, 4);
    access.IdxFile = access.IdxLib = access.IdxMbr = u"*N"_pt;
    access.NumberRecords = fields.text(15);
    access.KeyFields = fields.text(17);
}
} // namespace

// Both are held by reference, so the state and resolver must outlive this object. Every handler
// reads and changes the same state.
TempObjectMessages::TempObjectMessages(PlanBuildState &state, PlanResolver &resolver)
    : m_state(state)
    , m_resolver(resolver)
{
}

void TempObjectMessages::setMonitorTime(TPlanStep &step) const
{
    // The monitor writes this time with a point whatever the user's separator is.
    m_state.setTime(step, m_state.monitor(MonitorColumn::QQEPT2), true);
}

void TempObjectMessages::CPI4324(const MessageFields &fields)
{
    const PlanText source = u"CPI4324"_pt;
    auto subPlan = std::make_unique<TSubPlan>();
    setRefNames(*subPlan, fields, 1);
    subPlan->Source = source;
    // The subplan is referenced by fields 1 to 3, and the same names are used to look for an
    // earlier chain that feeds the file.
    StepPtr chain = m_state.FindSubPlan(subPlan->RefFile, subPlan->RefLib, subPlan->RefMbr, false,
                                        source);
    // With nothing found, the previous subplan is the fallback. A top step that is not a temporary
    // file, including an empty one, is moved under the new file. A temporary file with different
    // names leaves the chain empty and keeps its own subplan.
    if (!chain && !m_state.SubPlanList.isEmpty()) {
        TSubPlan *last = m_state.SubPlanList.last();
        if (const auto *built = dynamic_cast<const TTempFile *>(last->Step.get())) {
            if (built->NamedFile == subPlan->RefFile && built->NamedLib == subPlan->RefLib
                && built->NamedMbr == subPlan->RefMbr) {
                // The same file named twice in a row becomes a TSharedTempFile subplan with
                // nothing under it. No new TTempFile, time or record count is made.
                auto shared = std::make_unique<TSharedTempFile>();
                shared->Source = source;
                setNames(*shared, fields, 1);
                subPlan->Step = std::move(shared);
                m_state.SubPlanList.append(std::move(subPlan));
                return;
            }
        } else {
            chain = std::move(last->Step);
            // The emptied subplan is dropped, so its chain is not listed twice.
            m_state.SubPlanList.takeAt(m_state.SubPlanList.size() - 1);
        }
    }
    auto file = std::make_unique<TTempFile>();
    // Minutes and seconds come from fields 5 and 6. The record count comes from the monitor's
    // QQTMPR column, not from the message.
    file->Minutes = fields.text(5);
    file->Seconds = fields.text(6);
    setNames(*file, fields, 1);
    file->NumberRecords = m_state.monitorText(MonitorColumn::QQTMPR);
    file->Source = source;
    subPlan->Step = onTop(std::move(file), std::move(chain));
    m_state.SubPlanList.append(std::move(subPlan));
}

// Builds the index-build step shared by CPI4321 and CPI4322 from fixed fields: table names 4–6,
// scanned file 7–9, times 11–12, sort-sequence file and library 13–14, rows 15, keys 17.
StepPtr TempObjectMessages::indexBuild(const MessageFields &fields, const PlanText &source) const
{
    auto build = std::make_unique<TIndexBuild>();
    build->Source = source;
    setNames(*build, fields, 4);
    setScanNames(*build, fields);
    build->NumberRecords = fields.text(15);
    build->KeyFields = fields.text(17);
    build->SortLib = fields.text(14);
    build->SortFile = fields.text(13);
    build->Minutes = fields.text(11);
    build->Seconds = fields.text(12);
    // Only for CPI4322 with a monitor row are the rows replaced: by QQRIDX when it holds anything
    // but "0", otherwise by QQREST.
    if (source == QLatin1String("CPI4322") && m_state.hasMonitorRow()) {
        const QStringView entries = m_state.monitor(MonitorColumn::QQRIDX);
        build->NumberRecords = m_state.monitorText(entries == QLatin1String("0")
                                                       ? MonitorColumn::QQREST
                                                       : MonitorColumn::QQRIDX);
    }
    return build;
}

// Wraps the finished chain in a new subplan referenced by fields 4 to 6 and appends it last. Join
// type, operator, rows and selection come from QQC22, QQC23, QQAJN and QQC21, and stay unset
// without a row.
void TempObjectMessages::appendTemporaryIndex(const MessageFields &fields, StepPtr chain,
                                              const PlanText &source)
{
    auto subPlan = std::make_unique<TSubPlan>();
    setRefNames(*subPlan, fields, 4);
    subPlan->Source = source;
    subPlan->Step = std::move(chain);
    if (m_state.hasMonitorRow()) {
        subPlan->JoinType = m_state.monitorText(MonitorColumn::QQC22);
        subPlan->JoinOp = m_state.monitorText(MonitorColumn::QQC23);
        subPlan->JoinRows = m_state.monitorText(MonitorColumn::QQAJN);
        subPlan->JoinSelection = m_state.monitorText(MonitorColumn::QQC21);
    }
    m_state.SubPlanList.append(std::move(subPlan));
}

void TempObjectMessages::CPI4321(const MessageFields &fields)
{
    const PlanText source = u"CPI4321"_pt;
    const bool monitored = m_state.hasMonitorRow();
    StepPtr chain;
    // An earlier chain is looked up only when field 4 is "*N" or the scanned name in field 7 is
    // temporary. The new index then sits on the subplan that produced that input.
    if (fields.field(4) == QLatin1String("*N") || isTemporaryName(fields.field(7)))
        chain = m_state.FindSubPlan(fields.text(4), fields.text(5), fields.text(6), true, source);

    // Field 16 is the task count. "0" means a serial scan; any other value means a parallel scan
    // that keeps the count, so "4" gives a TPTableScan with Tasks "4".
    const bool serial = fields.text(16) == QLatin1String("0");
    std::unique_ptr<TTableScan> scan;
    if (serial) {
        scan = std::make_unique<TTableScan>();
    } else {
        auto parallel = std::make_unique<TPTableScan>();
        parallel->Tasks = fields.text(16);
        scan = std::move(parallel);
    }
    scan->Source = source;
    setNames(*scan, fields, 4);
    setScanNames(*scan, fields);
    // DataSpace starts true, and only the monitor's QQDSS can clear it.
    scan->DataSpace = true;
    if (monitored) {
        scan->NumberRecords = m_state.monitorText(MonitorColumn::QQTOTR);
        // Serial scans take the selected rows from QQREST, and parallel scans take them from
        // QQRIDX.
        scan->RecordsSelected = m_state.monitorText(serial ? MonitorColumn::QQREST : MonitorColumn::QQRIDX);
        scan->DataSpace = m_state.monitor(MonitorColumn::QQDSS) == QLatin1String("Y");
        scan->PercentRows = m_state.percentRows(scan->NumberRecords, scan->RecordsSelected);
    }
    // The finished order, bottom to top, is: found chain, table scan, index build, index access,
    // then the optional selection.
    chain = onTop(std::move(scan), std::move(chain));
    chain = onTop(indexBuild(fields, source), std::move(chain));

    // Without a monitor row the access is always a seek. Only a QQKP of "Y" makes it a scan.
    const bool keyPositioning = monitored
                                && m_state.monitor(MonitorColumn::QQKP) == QLatin1String("Y");
    std::unique_ptr<TIndexAccess> access;
    if (keyPositioning)
        access = std::make_unique<TIndexScan>();
    else
        access = std::make_unique<TIndexSeek>();
    setTemporaryIndex(*access, fields, source);
    if (monitored) {
        const QStringView entries = m_state.monitor(MonitorColumn::QQRIDX);
        access->RecordsSelected = m_state.monitorText(entries == QLatin1String("0")
                                                          ? MonitorColumn::QQREST
                                                          : MonitorColumn::QQRIDX);
        // Rows in the index are set equal to rows selected, so the percentage is computed from two
        // equal figures.
        access->NumberRecords = access->RecordsSelected;
        access->PercentRows = m_state.percentRows(access->NumberRecords, access->RecordsSelected);
    }
    chain = onTop(std::move(access), std::move(chain));

    // A selection step goes on top only when field 10 is "3" and the uppercased statement text
    // contains "WHERE". The match is plain text search, not a parse.
    if (fields.field(10) == QLatin1String("3")
        && m_state.upperStatement.contains(QLatin1String("WHERE"))) {
        auto selection = std::make_unique<TRecordSelection>();
        selection->Source = source;
        chain = onTop(std::move(selection), std::move(chain));
    }
    appendTemporaryIndex(fields, std::move(chain), source);
}

void TempObjectMessages::CPI4322(const MessageFields &fields)
{
    const PlanText source = u"CPI4322"_pt;
    const bool monitored = m_state.hasMonitorRow();
    StepPtr chain;
    // Unlike CPI4321, only an input of "*N" in field 4 leads to a chain lookup here.
    if (fields.field(4) == QLatin1String("*N"))
        chain = m_state.FindSubPlan(fields.text(4), fields.text(5), fields.text(6), true, source);

    std::unique_ptr<TIndexAccess> existing;
    // This is the reverse default of CPI4321: without a monitor row the existing index is read by
    // a scan. Only a row whose QQKP is not "Y" makes it a seek.
    if (monitored && m_state.monitor(MonitorColumn::QQKP) != QLatin1String("Y"))
        existing = std::make_unique<TIndexSeek>();
    else
        existing = std::make_unique<TIndexScan>();
    existing->Source = source;
    setNames(*existing, fields, 4);
    // Fields 1 to 3 name the existing index that the temporary one is built from. Its key fields
    // are not in the message.
    existing->IdxFile = fields.text(1);
    existing->IdxLib = fields.text(2);
    existing->IdxMbr = fields.text(3);
    // Field 15 is the message's estimate. A monitor row replaces it with QQREST and adds QQTOTR as
    // the rows in the index.
    existing->RecordsSelected = fields.text(15);
    existing->KeyFields = u"Unknown"_pt;
    if (monitored) {
        existing->NumberRecords = m_state.monitorText(MonitorColumn::QQTOTR);
        existing->RecordsSelected = m_state.monitorText(MonitorColumn::QQREST);
        existing->PercentRows = m_state.percentRows(existing->NumberRecords, existing->RecordsSelected);
    }
    chain = onTop(std::move(existing), std::move(chain));

    // A selection over the existing index is added only when the monitor's QQDSS is "N".
    if (monitored && m_state.monitor(MonitorColumn::QQDSS) == QLatin1String("N")) {
        auto selection = std::make_unique<TRecordSelection>();
        selection->Source = source;
        chain = onTop(std::move(selection), std::move(chain));
    }
    // The order, bottom to top, is: found chain, existing index access, optional selection, index
    // build, then the temporary index seek.
    chain = onTop(indexBuild(fields, source), std::move(chain));

    auto access = std::make_unique<TIndexSeek>();
    setTemporaryIndex(*access, fields, source);
    if (monitored) {
        access->NumberRecords = m_state.monitorText(MonitorColumn::QQREST);
        access->RecordsSelected = access->NumberRecords;
        // When field 10 is "3", the selected rows pass through PlanFigures::selectionShare before
        // the percentage is computed.
        if (fields.field(10) == QLatin1String("3"))
            access->RecordsSelected = PlanFigures::selectionShare(access->RecordsSelected);
        access->PercentRows = m_state.percentRows(access->NumberRecords, access->RecordsSelected);
    }
    appendTemporaryIndex(fields, onTop(std::move(access), std::move(chain)), source);
}

void TempObjectMessages::setSortFacts(TSort &sort, bool onTempResults) const
{
    // Without a monitor row the sort gets no facts at all, not even its time. The buffer, pool and
    // space figures are filled only by a 3003 row.
    if (!m_state.hasMonitorRow())
        return;
    // A sort under temporary results counts QQTMPR; any other sort counts QQRSS.
    sort.NumberRecords = m_state.monitorText(onTempResults ? MonitorColumn::QQTMPR : MonitorColumn::QQRSS);
    if (m_state.monitor(MonitorColumn::QQRID) == QLatin1String("3003")) {
        sort.SizeOfSpace = m_state.monitorText(MonitorColumn::QQI1);
        sort.PoolSize = m_state.monitorText(MonitorColumn::QQI2);
        sort.PoolNum = m_state.monitorText(MonitorColumn::QQI3);
        sort.IntBufSize = m_state.monitorText(MonitorColumn::QQI4);
        sort.ExtBufSize = m_state.monitorText(MonitorColumn::QQI5);
    }
    setMonitorTime(sort);
}

void TempObjectMessages::addCpi4325Step(StepPtr step, std::unique_ptr<TTempResults> &results,
                                        TTempResults *&resultsInPlan)
{
    TSubPlan &last = m_state.lastSubPlan();
    step->Source = u"CPI4325"_pt;
    if (auto *sort = dynamic_cast<TSort *>(step.get()))
        setSortFacts(*sort, resultsInPlan != nullptr);
    // Without temporary results, each step simply goes on top of the last subplan's chain.
    if (!resultsInPlan) {
        last.Step = onTop(std::move(step), std::move(last.Step));
    } else {
        // The temporary results stay on top; the new step goes directly below them.
        if (results)
            last.Step = onTop(std::move(results), std::move(last.Step));
        // Each new step goes directly under the results. For code "3" this gives results, sort,
        // group-by, old chain; without results the order is sort, group-by, old chain.
        resultsInPlan->Step = onTop(std::move(step), std::move(resultsInPlan->Step));
    }
    last.Source = u"CPI4325"_pt;
}

void TempObjectMessages::CPI4325(const MessageFields &fields)
{
    std::unique_ptr<TTempResults> results;
    TTempResults *resultsInPlan = nullptr;
    // Temporary results exist only when the monitor row is a 3004 record. Its QQTMPR rows and time
    // fill them.
    if (m_state.hasMonitorRow() && m_state.monitor(MonitorColumn::QQRID) == QLatin1String("3004")) {
        results = std::make_unique<TTempResults>();
        results->Source = u"CPI4325"_pt;
        results->NumberRecords = m_state.monitorText(MonitorColumn::QQTMPR);
        setMonitorTime(*results);
        resultsInPlan = results.get();
    }
    const QStringView code = fields.field(4);
    if (code == QLatin1String("1")) {
        addCpi4325Step(std::make_unique<TGroupBy>(), results, resultsInPlan);
        // Only code "1" counts group-bys, so a later code "3" adds no second group-by.
        ++m_state.GroupByCount;
    }
    // Code "3" takes two branches: a group-by here when none was counted, and a sort below,
    // because '3' is among the sort codes.
    if (code == QLatin1String("3") && m_state.GroupByCount < 1)
        addCpi4325Step(std::make_unique<TGroupBy>(), results, resultsInPlan);
    // Only the first character is tested, so any code starting with 2, 3, 6 or 7 adds a sort.
    if (!code.isEmpty() && QStringView(u"2367").contains(code.front()))
        addCpi4325Step(std::make_unique<TSort>(), results, resultsInPlan);
    if (code == QLatin1String("4"))
        addCpi4325Step(std::make_unique<TDistinct>(), results, resultsInPlan);
    // Joins (when NestedJoin is set) and unions are resolved first. Only then is the last subplan
    // read, so the results sit on the chain as resolution left it. Without a 3004 row, fresh
    // results with no count or time are made.
    if (code == QLatin1String("5")) {
        if (m_state.NestedJoin)
            m_resolver.ResolveJoins();
        m_resolver.ResolveUnions();
        if (!results) {
            results = std::make_unique<TTempResults>();
            results->Source = u"CPI4325"_pt;
        }
        TSubPlan &last = m_state.lastSubPlan();
        last.Step = onTop(std::move(results), std::move(last.Step));
        last.Source = u"CPI4325"_pt;
    }
    if (code == QLatin1String("8"))
        addCpi4325Step(std::make_unique<TRecordSelection>(), results, resultsInPlan);
    if (code == QLatin1String("9"))
        addCpi4325Step(std::make_unique<THashGroupBy>(), results, resultsInPlan);
}
