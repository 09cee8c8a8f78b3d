/*
 * Turns the optimizer's access messages into plan chains. Each handler builds a table scan or an
 * index access from the message's fields, fills counts, reason and join facts from the paired
 * monitor row when there is one, wraps the step in a sub-plan and appends it to the shared state's
 * SubPlanList. A step that reads a temporary object, or a file named *N, gets whatever FindSubPlan
 * returns for the named file as the step below it. For a joined index access over a temporary
 * index, the builder's own placeholder access and grouping step are spliced out of that chain, and
 * the placeholder's key fields and record count are taken over.
 */
#include "explain/build/AccessMessages.h"

#include "explain/input/MessageFields.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TRecordSelection.h"
#include "explain/model/TSort.h"
#include "explain/model/TTableScan.h"

#include <functional>

namespace {
bool isTemporaryName(QStringView name)
{
    // Only the first six characters count, so "*QUERY0001" matches; a name shorter than six
    // characters never matches.
    const QStringView start = name.left(6);
    return start == QLatin1String("*QUERY") || start == QLatin1String("*TEMPX");
}

bool isTemporaryBuilder(QStringView source)
{
    // Matches a step's Source against the two message ids that dispatch hands to the
    // temporary-object handler.
    return source == QLatin1String("CPI4321") || source == QLatin1String("CPI4322");
}

// Takes the first step below from that fits out of the chain.
StepPtr unlinkBelow(TPlanStep &from, const std::function<bool(const TPlanStep &)> &fits)
{
    // previous trails one step behind the candidate so that the candidate's own Step can be moved
    // up into previous->Step, closing the gap; the walk stops at the first match, so any later
    // match stays in the chain.
    for (TPlanStep *previous = &from; previous->Step; previous = previous->Step.get()) {
        if (fits(*previous->Step)) {
            StepPtr removed = std::move(previous->Step);
            // The removed step is returned with an empty Step, and the rest of the chain stays
            // linked.
            previous->Step = std::move(removed->Step);
            return removed;
        }
    }
    // With no match the chain is unchanged and null is returned.
    return {};
}

// Key positioning picks a scan kind, otherwise a seek kind; indexOnly picks the Only variant. For
// example, QQKP "Y" with field 12 "*NO" gives TIndexScan.
StepPtr indexKind(bool keyPositioning, bool indexOnly)
{
    if (keyPositioning)
        return indexOnly ? StepPtr(std::make_unique<TIndexOnlyScan>())
                         : StepPtr(std::make_unique<TIndexScan>());
    return indexOnly ? StepPtr(std::make_unique<TIndexOnlySeek>())
                     : StepPtr(std::make_unique<TIndexSeek>());
}
} // namespace

AccessMessages::AccessMessages(PlanBuildState &state)
    : m_state(state)
{
}

void AccessMessages::setCounts(TPlanStep &step, PlanText &numberRecords, PlanText &recordsSelected,
                               PlanText &percentRows) const
{
    // All three counts come from the current monitor row; both callers check hasMonitorRow before
    // calling.
    numberRecords = m_state.monitorText(MonitorColumn::QQTOTR);
    recordsSelected = m_state.monitorText(MonitorColumn::QQREST);
    m_state.setTime(step, m_state.monitor(MonitorColumn::QQEPT), false);
    // The percentage is derived after both counts are set, from the two texts just read.
    percentRows = m_state.percentRows(numberRecords, recordsSelected);
}

void AccessMessages::setJoinFacts(TSubPlan &subPlan) const
{
    // Without a monitor row the sub-plan keeps its join fields as they were.
    if (!m_state.hasMonitorRow())
        return;
    subPlan.JoinType = m_state.monitorText(MonitorColumn::QQC22);
    subPlan.JoinOp = m_state.monitorText(MonitorColumn::QQC23);
    subPlan.JoinRows = m_state.monitorText(MonitorColumn::QQAJN);
    subPlan.JoinSelection = m_state.monitorText(MonitorColumn::QQC21);
}

std::unique_ptr<TTableScan> AccessMessages::tableScan(const MessageFields &fields,
                                                      const PlanText &source)
{
    auto scan = std::make_unique<TTableScan>();
    scan->Source = source;
    scan->NamedFile = fields.text(1);
    scan->NamedLib = fields.text(2);
    scan->NamedMbr = fields.text(3);
    scan->ScanFile = fields.text(7);
    scan->ScanLib = fields.text(8);
    scan->ScanMbr = fields.text(9);
    // DataSpace starts true, so without a monitor row CPI4329 never adds a record-selection step.
    scan->DataSpace = true;
    if (m_state.hasMonitorRow()) {
        setCounts(*scan, scan->NumberRecords, scan->RecordsSelected, scan->PercentRows);
        scan->Reason = m_state.monitorText(MonitorColumn::QQRCOD);
        // Any QQDSS value other than "Y" clears DataSpace.
        scan->DataSpace = m_state.monitor(MonitorColumn::QQDSS) == QLatin1String("Y");
    }
    // A file named *N, or a scanned file whose name starts *QUERY or *TEMPX, reads a temporary
    // object, so the chain FindSubPlan returns for the named file goes below the scan.
    if (scan->NamedFile == QLatin1String("*N") || isTemporaryName(scan->ScanFile))
        scan->Step = m_state.FindSubPlan(scan->NamedFile, scan->NamedLib, scan->NamedMbr, true,
                                         source);
    return scan;
}

void AccessMessages::CPI4329(const MessageFields &fields)
{
    const PlanText source = u"CPI4329"_pt;
    std::unique_ptr<TTableScan> scan = tableScan(fields, source);
    auto subPlan = std::make_unique<TSubPlan>();
    subPlan->RefFile = scan->NamedFile;
    subPlan->RefLib = scan->NamedLib;
    subPlan->RefMbr = scan->NamedMbr;
    subPlan->Source = source;
    // A record-selection step goes above the scan only when DataSpace is off and the two counts
    // differ as texts; for example, 1000 read and 40 selected with QQDSS "N" gives selection over
    // scan.
    if (!scan->DataSpace && scan->RecordsSelected != scan->NumberRecords) {
        auto selection = std::make_unique<TRecordSelection>();
        selection->Source = source;
        selection->Step = std::move(scan);
        subPlan->Step = std::move(selection);
    } else {
        subPlan->Step = std::move(scan);
    }
    setJoinFacts(*subPlan);
    m_state.SubPlanList.append(std::move(subPlan));
}

void AccessMessages::CPI4327(const MessageFields &fields)
{
    const PlanText source = u"CPI4327"_pt;
    std::unique_ptr<TTableScan> scan = tableScan(fields, source);
    auto subPlan = std::make_unique<TSubPlanJoin>();
    // A joined table scan is always filed as join step 1, unlike CPI4326, which reads its position
    // from field 11.
    subPlan->JoinStep = 1;
    subPlan->RefFile = scan->NamedFile;
    subPlan->RefLib = scan->NamedLib;
    subPlan->RefMbr = scan->NamedMbr;
    subPlan->Source = source;
    subPlan->Step = std::move(scan);
    setJoinFacts(*subPlan);
    m_state.SubPlanList.append(std::move(subPlan));
}

void AccessMessages::CPI4326(const MessageFields &fields)
{
    auto subPlan = std::make_unique<TSubPlanJoin>();
    // indexAccess fills Step, the Ref names and Source before the join position is set.
    indexAccess(fields, *subPlan, QStringLiteral("CPI4326"));
    bool ok = false;
    // Field 11 gives the join position: "3" gives 3, while text that is not a number gives 99 and
    // a warning box.
    const int position = fields.text(11).toInt(&ok);
    subPlan->JoinStep = ok ? position : 99;
    if (!ok)
        m_state.showBox(QStringLiteral("Message CPI4326 contains invalid substitution text.  "
                                       "Contact IBM for information on the latest PTFs "
                                       "available for your system."));
    setJoinFacts(*subPlan);
    m_state.SubPlanList.append(std::move(subPlan));
}

void AccessMessages::CPI4328(const MessageFields &fields)
{
    auto subPlan = std::make_unique<TSubPlan>();
    indexAccess(fields, *subPlan, QStringLiteral("CPI4328"));
    // CPI4328 sets no join facts and no JoinStep; it is a plain sub-plan.
    m_state.SubPlanList.append(std::move(subPlan));
}

void AccessMessages::indexAccess(const MessageFields &fields, TSubPlan &subPlan,
                                 const PlanText &source)
{
    // Joined means CPI4326; this decides which name is tested for a temporary prefix and whether a
    // missing building chain is reported.
    const bool joined = source == QLatin1String("CPI4326");
    const PlanText file = fields.text(1);
    const PlanText lib = fields.text(2);
    const PlanText mbr = fields.text(3);
    const PlanText index = fields.text(4);
    bool fromTemporary = false;
    // For a join the index name is tested, otherwise the file name; an index named *N always looks
    // up the building chain.
    if (index == QLatin1String("*N") || isTemporaryName(joined ? index : file)) {
        subPlan.Step = m_state.FindSubPlan(file, lib, mbr, true, source);
        // Only a joined access warns when nothing is found; the access is then built with nothing
        // below it.
        if (!subPlan.Step && joined)
            m_state.showBox(QStringLiteral("Temporary file or index creation details not found for ")
                            + file.toString() + QLatin1Char(' ') + lib.toString() + QLatin1Char(' ')
                            + mbr.toString()
                            + QStringLiteral(". The plan displayed may not be representative of "
                                             "the actual query implementation. "));
        // fromTemporary holds only when the chain found starts with a step from a temporary
        // builder message or from CPI4324.
        fromTemporary = subPlan.Step
                        && (isTemporaryBuilder(subPlan.Step->Source)
                            || subPlan.Step->Source == QLatin1String("CPI4324"));
    }
    // Without a monitor row key positioning is off, so a seek kind is chosen.
    const bool keyPositioning = m_state.hasMonitorRow()
                                && m_state.monitor(MonitorColumn::QQKP) == QLatin1String("Y");
    // Any field 12 value other than "*NO" makes the access index-only.
    StepPtr step = indexKind(keyPositioning, fields.field(12) != QLatin1String("*NO"));
    // indexKind returns one of the four index access kinds, and each is read here as a
    // TIndexAccess.
    auto &access = static_cast<TIndexAccess &>(*step);
    access.Source = source;
    access.NamedFile = file;
    access.NamedLib = lib;
    access.NamedMbr = mbr;
    access.IdxFile = index;
    access.IdxLib = fields.text(5);
    access.IdxMbr = fields.text(6);
    access.KeyFields = fields.text(17);
    // The found building chain, or null, moves below the access; subPlan.Step is refilled with the
    // access further down.
    access.Step = std::move(subPlan.Step);
    if (m_state.hasMonitorRow())
        setCounts(access, access.NumberRecords, access.RecordsSelected, access.PercentRows);
    // Merging runs after the counts are set, so the placeholder's NumberRecords overrides the one
    // read from the monitor row.
    if (fromTemporary && joined)
        mergeTemporaryAccess(access);
    subPlan.Step = std::move(step);
    subPlan.RefFile = file;
    subPlan.RefLib = lib;
    subPlan.RefMbr = mbr;
    subPlan.Source = source;
}

void AccessMessages::mergeTemporaryAccess(TIndexAccess &access)
{
    // The temporary index's own placeholder access gives way to this one.
    StepPtr placeholder = unlinkBelow(access, [](const TPlanStep &step) {
        return isTemporaryBuilder(step.Source) && isA<TIndexAccess>(&step);
    });
    // Without a placeholder the access keeps its own key fields and counts; the grouping step is
    // still removed.
    if (placeholder) {
        const auto &temporary = static_cast<const TIndexAccess &>(*placeholder);
        access.KeyFields = temporary.KeyFields;
        access.NumberRecords = temporary.NumberRecords;
    }
    // Only the first temporary-builder group-by step below the access is removed, and the returned
    // step is dropped at once.
    unlinkBelow(access, [](const TPlanStep &step) {
        return isTemporaryBuilder(step.Source) && isA<TGroupBy>(&step);
    });
}
