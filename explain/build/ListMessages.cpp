/*
 * Handles messages that carry lists or whole steps of their own: a completion-time estimate, a
 * bitmap index list that replaces an access already in the last chain, a hash join whose files
 * arrive as up to 32 packed entries, and parallel scans. The estimate only sets the state's
 * OverallTime, and CPI4338 rewrites the last chain in place; the hash join and parallel handlers
 * each append a new sub-plan to SubPlanList. Library and index names from bitmap lists go through
 * the state's text pool, so repeated names share one string.
 */
#include "explain/build/ListMessages.h"

#include "explain/input/FieldSplitter.h"
#include "explain/input/MessageFields.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TJoin.h"
#include "explain/model/TTableScan.h"

namespace {
// CPI4333 is read from field 1 up to this many fields; an empty field ends the list sooner.
const int hashJoinEntries = 32;

// Moves text up to the first separator out of rest; a missing separator gives an
// empty part and leaves rest alone.
QString takePart(QString &rest, QChar separator, bool trimRest)
{
    const qsizetype at = rest.indexOf(separator);
    if (at < 0)
        return {};
    // The part is trimmed, and the separator is dropped along with it.
    const QString part = trimBlanks(QStringView(rest).left(at));
    rest = rest.mid(at + 1);
    // With trimRest, "FILE  MBR" split at ' ' gives "FILE" and a rest of "MBR" rather than " MBR".
    if (trimRest) {
        qsizetype blanks = 0;
        while (blanks < rest.size() && rest[blanks] == QLatin1Char(' '))
            ++blanks;
        rest = rest.mid(blanks);
    }
    return part;
}

template<class T>
StepPtr copyIndexAccess(const TIndexAccess &old)
{
    // The caller moves the old step's Step below the copy.
    auto step = std::make_unique<T>();
    step->copyFacts(old);
    return step;
}

// The bitmap kind of an index access, null for kinds that have none.
StepPtr bitmapKindOf(const TPlanStep *step)
{
    // Only these four kinds have a bitmap counterpart; any other step gives null, so CPI4338 keeps
    // looking further down the chain.
    if (isExactly<TIndexScan>(step))
        return copyIndexAccess<TBitmapScan>(*static_cast<const TIndexAccess *>(step));
    if (isExactly<TIndexSeek>(step))
        return copyIndexAccess<TBitmapSeek>(*static_cast<const TIndexAccess *>(step));
    if (isExactly<TIndexOnlyScan>(step))
        return copyIndexAccess<TBitmapOnlyScan>(*static_cast<const TIndexAccess *>(step));
    if (isExactly<TIndexOnlySeek>(step))
        return copyIndexAccess<TBitmapOnlySeek>(*static_cast<const TIndexAccess *>(step));
    return {};
}

StepPtr bitmapTableScan(const TTableScan &old, const PlanText &indexes)
{
    auto step = std::make_unique<TBitmapTableScan>();
    step->copyFacts(old);
    // Bitmaps takes the raw index list exactly as the message gives it.
    step->Bitmaps = indexes;
    return step;
}

template<class T>
void fillParallel(T &step, const MessageFields &fields)
{
    // Fields 0 to 6 are laid out the same way for every parallel kind; scan or index names follow
    // from field 7.
    step.Source = fields.text(0);
    step.NamedFile = fields.text(1);
    step.NamedLib = fields.text(2);
    step.NamedMbr = fields.text(3);
    step.Reason = fields.text(4);
    step.OptTask = fields.text(5);
    step.Tasks = fields.text(6);
}

template<class T>
StepPtr parallelIndex(const MessageFields &fields)
{
    auto step = std::make_unique<T>();
    fillParallel(*step, fields);
    step->IdxFile = fields.text(7);
    step->IdxLib = fields.text(8);
    step->IdxMbr = fields.text(9);
    return step;
}
} // namespace

ListMessages::ListMessages(PlanBuildState &state)
    : m_state(state)
{
}

QString ListMessages::estimateText(int seconds, bool estimate)
{
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    if (!estimate)
        return QStringLiteral("%1 hours, %2 minutes, %3 seconds").arg(hours).arg(minutes).arg(seconds % 60);
    if (seconds > 3600)
        return QStringLiteral("Approximately %1 hours and %2 minutes)").arg(hours).arg(minutes + 1);
    // Each band covers seconds below its bound and at or above the previous bound: 45 gives "Less
    // than 2 minutes", and 450 gives "5-10 minutes".
    const struct
    {
        int below;
        const char *text;
    } bands[] = {
        {30, "Less than 1 minute"}, {60, "Less than 2 minutes"}, {120, "1-3 minutes"},
        {300, "3-5 minutes"},       {500, "5-10 minutes"},       {1000, "10-20 minutes"},
        {1600, "20-30 minutes"},    {3400, "30 minutes - 1 hour"},
    };
    for (const auto &band : bands) {
        if (seconds < band.below)
            return QString::fromLatin1(band.text);
    }
    return QStringLiteral("1 - 1.5 hours"); // up to an hour, exactly 3600 included
}

void ListMessages::CPF427F(const MessageFields &fields)
{
    bool ok = false;
    const int seconds = fields.text(1).toInt(&ok);
    // A seconds field that is not a number leaves OverallTime as it was.
    if (ok)
        m_state.OverallTime = estimateText(seconds, m_state.context.estimate);
}

void ListMessages::CPI4338(const MessageFields &fields)
{
    // With no chain yet, the bitmap list is ignored.
    if (m_state.SubPlanList.isEmpty())
        return;
    // slot points at the owning pointer rather than the step, so a matching step can be replaced
    // where it sits in the chain.
    StepPtr *slot = &m_state.SubPlanList.last()->Step;
    while (*slot) {
        // Only the first step that has a bitmap form is replaced; the walk ends there.
        StepPtr replacement = bitmapStep(**slot, fields.text(8));
        if (replacement) {
            // The replacement takes over the old step's Step before the assignment destroys the
            // old step.
            replacement->Step = std::move((*slot)->Step);
            *slot = std::move(replacement);
            return;
        }
        slot = &(*slot)->Step;
    }
}

StepPtr ListMessages::bitmapStep(TPlanStep &old, const PlanText &indexes)
{
    // Any table scan, including a derived kind such as TPTableScan, becomes a TBitmapTableScan;
    // this is tested before the index kinds.
    if (const auto *scan = dynamic_cast<const TTableScan *>(&old)) {
        StepPtr step = bitmapTableScan(*scan, indexes);
        step->Source = u"CPI4338"_pt;
        AddBitmapInfo(*step, indexes, scan->ScanFile, scan->ScanLib, scan->ScanMbr);
        return step;
    }
    StepPtr step = bitmapKindOf(&old);
    if (!step)
        return {};
    const auto &access = static_cast<const TIndexAccess &>(old);
    // Bitmap keeps the raw list, and AddBitmapInfo parses it again into one access per index.
    static_cast<TBitmapAccess &>(*step).Bitmap = indexes;
    step->Source = u"CPI4338"_pt;
    // An index access files its bitmap indexes under its named file, while a table scan uses its
    // scanned names.
    AddBitmapInfo(*step, indexes, access.NamedFile, access.NamedLib, access.NamedMbr);
    return step;
}

void ListMessages::AddBitmapInfo(TPlanStep &Step, QStringView IndexList, const PlanText &File,
                                 const PlanText &Lib, const PlanText &Mbr)
{
    auto prep = std::make_unique<TBitmapPrep>();
    // Every access in the prep step carries the Source of the step it hangs from, which is CPI4338
    // for both callers.
    prep->Source = Step.Source;
    // The list ends at its first empty entry.
    for (const QStringView rawEntry : IndexList.tokenize(QLatin1Char(','))) {
        const QStringView entry = trimmedView(rawEntry);
        if (entry.isEmpty())
            break;
        // LIB/INDEX; an entry without a library names the library alone.
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        const QStringView rest = slash < 0 ? QStringView() : entry.mid(slash + 1);
        const PlanText lib = m_state.texts.keep(trimmedView(slash < 0 ? entry : entry.left(slash)));
        // For example, "MYLIB/IDX1" gives lib MYLIB and index IDX1, "MYLIB/IDX1/X" drops what
        // follows the second slash, and "MYLIB" gives an empty index.
        const qsizetype end = rest.indexOf(QLatin1Char('/'));
        const PlanText index = m_state.texts.keep(trimmedView(end < 0 ? rest : rest.left(end)));
        std::unique_ptr<TIndexAccess> access;
        // Type "E" gives an EVI scan; any other type gives an index-only scan.
        if (GetIndexType(index, lib) == QLatin1String("E"))
            access = std::make_unique<TEviScan>();
        else
            access = std::make_unique<TIndexOnlyScan>();
        access->NamedFile = File;
        access->NamedLib = Lib;
        access->NamedMbr = Mbr;
        access->IdxFile = index;
        access->IdxLib = lib;
        // IdxMbr repeats the index name, since the list gives no member.
        access->IdxMbr = index;
        access->Source = Step.Source;
        prep->JoinSteps.push_back(std::move(access));
    }
    // Any AuxPlan the step already had is replaced.
    Step.AuxPlan = std::move(prep);
}

QString ListMessages::GetIndexType(const PlanText &Index, const PlanText &Lib) const
{
    // With statistics collection off, or with no lookup supplied, every index counts as type E; an
    // empty lookup result counts as E too.
    if (m_state.context.NoStatsCollection || !m_state.context.indexType)
        return QStringLiteral("E");
    const QString type = trimBlanks(m_state.context.indexType(Index, Lib));
    return type.isEmpty() ? QStringLiteral("E") : type;
}

ListMessages::HashEntry ListMessages::Parse4333(const QString &Entry)
{
    HashEntry parsed;
    QString rest = Entry;
    // When the first character is a digit, the first two characters are the step number and the
    // last two are dropped; otherwise the entry continues the last step and is parsed whole.
    parsed.StepNo = trimBlanks(QStringView(Entry).left(2));
    const QChar first = parsed.StepNo.isEmpty() ? QChar() : parsed.StepNo.front();
    if (first >= QLatin1Char('0') && first <= QLatin1Char('9'))
        rest = Entry.mid(2, qMax<qsizetype>(0, Entry.size() - 4)); // without the number and the last two characters
    else
        parsed.StepNo = m_state.LastHashStep;
    // LastHashStep is shared state, so an entry without a number continues the step of the entry
    // before it.
    m_state.LastHashStep = parsed.StepNo;
    // For example, "01LIB/FILE MBR QLIB/QF QM,XX" gives LIB, FILE and MBR for the named file, and
    // QLIB, QF and QM for the scanned one.
    parsed.NamedLib = takePart(rest, QLatin1Char('/'), false);
    parsed.NamedFile = takePart(rest, QLatin1Char(' '), true);
    parsed.NamedMbr = takePart(rest, QLatin1Char(' '), true);
    parsed.ScanLib = takePart(rest, QLatin1Char('/'), false);
    parsed.ScanFile = takePart(rest, QLatin1Char(' '), true);
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    // Without a closing comma the member is what is left.
    parsed.ScanMbr = trimBlanks(comma < 0 ? QStringView(rest) : QStringView(rest).left(comma));
    return parsed;
}

void ListMessages::CPI4333(const MessageFields &fields)
{
    auto hashJoin = std::make_unique<THashJoin>();
    hashJoin->Source = u"CPI4333"_pt;
    QString previous = QStringLiteral("?");
    bool corrupt = false;
    for (int i = 1; i <= hashJoinEntries; ++i) {
        const QStringView field = fields.optionalField(i);
        if (field.isEmpty())
            break;
        const HashEntry entry = Parse4333(field.toString());
        auto scan = std::make_unique<TTableScan>();
        scan->Source = u"CPI4333"_pt;
        scan->NamedLib = entry.NamedLib;
        scan->NamedFile = entry.NamedFile;
        scan->NamedMbr = entry.NamedMbr;
        scan->ScanLib = entry.ScanLib;
        scan->ScanFile = entry.ScanFile;
        scan->ScanMbr = entry.ScanMbr;
        // An entry with neither a named nor a scanned file marks the message corrupt, but the
        // entry is still added.
        corrupt = corrupt || (scan->NamedFile.isEmpty() && scan->ScanFile.isEmpty());
        // The first entry always starts a new join step, since JoinSteps is still empty at that
        // point.
        if (entry.StepNo != previous || hashJoin->JoinSteps.empty()) {
            hashJoin->JoinSteps.push_back(std::move(scan));
        } else {
            // A further file of the same hash-join step: the files are grouped.
            StepPtr &lastEntry = hashJoin->JoinSteps.back();
            // The first repeat wraps the earlier scan in a TUnknownRelationship, and later repeats
            // are added to that group.
            if (!isExactly<TUnknownRelationship>(lastEntry.get())) {
                auto group = std::make_unique<TUnknownRelationship>();
                group->Source = u"CPI4333"_pt;
                group->JoinSteps.push_back(std::move(lastEntry));
                lastEntry = std::move(group);
            }
            static_cast<TJoin &>(*lastEntry).JoinSteps.push_back(std::move(scan));
        }
        previous = entry.StepNo;
    }
    auto subPlan = std::make_unique<TSubPlan>();
    subPlan->Step = std::move(hashJoin);
    subPlan->RefFile = subPlan->RefLib = subPlan->RefMbr = u"*N"_pt;
    subPlan->Source = u"CPI4333"_pt;
    m_state.SubPlanList.append(std::move(subPlan));
    // The warning comes after the sub-plan is appended, so a corrupt hash join is still shown.
    if (corrupt)
        m_state.showBox(QStringLiteral(
            "Hash join information is corrupt or incomplete.  The corrupt information is from "
            "message CPI4333 in the AS/400 joblog.  Contact IBM support to obtain the latest PTF "
            "information on this problem. Try the request again.  The problem only occurs the "
            "first time a hash join is performed. If the problem continues, contact Quillantrex "
            "Technology, Inc."));
}

void ListMessages::CPI4330(const MessageFields &fields)
{
    // The kind in field 10 is compared without regard to case: TABLE gives a parallel table scan,
    // BITMAP gives a parallel EVI scan, and anything else, empty included, gives a parallel
    // index-only scan.
    const QString kind = fields.field(10).toString().toUpper();
    StepPtr step;
    if (kind == QLatin1String("TABLE")) {
        auto scan = std::make_unique<TPTableScan>();
        fillParallel(*scan, fields);
        scan->ScanFile = fields.text(7);
        scan->ScanLib = fields.text(8);
        scan->ScanMbr = fields.text(9);
        step = std::move(scan);
    } else if (kind == QLatin1String("BITMAP")) {
        step = parallelIndex<TPEviScan>(fields);
    } else {
        step = parallelIndex<TPIndexOnlyScan>(fields);
    }
    auto subPlan = std::make_unique<TSubPlan>();
    subPlan->RefFile = fields.text(1);
    subPlan->RefLib = fields.text(2);
    subPlan->RefMbr = fields.text(3);
    // Source is read from field 0 rather than fixed, as this handler also serves CPI4331.
    subPlan->Source = fields.text(0);
    subPlan->Step = std::move(step);
    m_state.SubPlanList.append(std::move(subPlan));
}
