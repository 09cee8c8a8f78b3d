/*
 * Renders a built plan tree as indented text. dump starts at the root and dumpChain follows each
 * step's Step link, writing one stepLine per step. stepLine writes the class name, the Source in
 * angle brackets when set, then the attributes chosen by the step's dynamic type, then Minutes and
 * Seconds. Attributes joins name=value items with "; " and leaves out empty strings and fully
 * empty file names. After each step, its AuxPlan chain is written under an "aux" heading, and a
 * join's chains follow under numbered headings, each deeper than the step.
 */
#include "tests/explain/PlanDump.h"

#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TJoin.h"
#include "explain/model/TSort.h"
#include "explain/model/TSqlPlan.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "explain/model/TTempResults.h"

#include <QStringList>

namespace PlanDump {
namespace {
class Attributes
{
public:
    // Empty string values are left out, so an unset Reason adds nothing.
    void add(const char *name, const QString &value)
    {
        if (!value.isEmpty())
            m_items.append(QLatin1String(name) + QLatin1Char('=') + value);
    }
    // Flags are always written, as on or off.
    void add(const char *name, bool value)
    {
        m_items.append(QLatin1String(name) + (value ? QLatin1String("=on") : QLatin1String("=off")));
    }
    // Library/file.member, the way the plan's hints name files.
    void addFile(const char *name, const QString &lib, const QString &file, const QString &mbr)
    {
        // The name is written as lib/file.mbr whenever any part is set, so "LIB", "F" and "M" give
        // "LIB/F.M" and a file alone gives "/F.".
        if (!lib.isEmpty() || !file.isEmpty() || !mbr.isEmpty())
            add(name, lib + QLatin1Char('/') + file + QLatin1Char('.') + mbr);
    }
    QString text() const { return m_items.join(QStringLiteral("; ")); }

private:
    QStringList m_items;
};

// The parallel kinds share their task fields; only the label of their reason differs.
void addParallel(Attributes &a, const TParallelTasks &parallel, const char *reasonLabel)
{
    a.add("Tasks", parallel.Tasks);
    a.add("OptTask", parallel.OptTask);
    a.add(reasonLabel, parallel.Reason);
}

void addTableScan(Attributes &a, const TTableScan &scan)
{
    a.addFile("Named", scan.NamedLib, scan.NamedFile, scan.NamedMbr);
    a.addFile("Scan", scan.ScanLib, scan.ScanFile, scan.ScanMbr);
    a.add("NumberRecords", scan.NumberRecords);
    a.add("RecordsSelected", scan.RecordsSelected);
    a.add("PercentRows", scan.PercentRows);
    a.add("DataSpace", scan.DataSpace);
    a.add("Reason", scan.Reason);
    a.add("RecordSize", scan.RecordSize);
    a.add("JoinRecords", scan.JoinRecords);
    a.add("JoinAlg", scan.JoinAlg);
    a.add("JoinType", scan.JoinType);
    a.add("JoinOp", scan.JoinOp);
    // The three casts are checked one by one, not as alternatives. A scan matching more than one
    // kind gets each matching block, in this order.
    if (const auto *parallel = dynamic_cast<const TPTableScan *>(&scan))
        addParallel(a, *parallel, "ParallelReason");
    if (const auto *bitmap = dynamic_cast<const TBitmapTableScan *>(&scan))
        a.add("Bitmaps", bitmap->Bitmaps);
    if (const auto *parallel = dynamic_cast<const TPBitmapTableScan *>(&scan)) {
        addParallel(a, *parallel, "ParallelReason");
        a.add("BitmapTasks", parallel->BitmapTasks);
    }
}

void addIndexAccess(Attributes &a, const TIndexAccess &access)
{
    a.addFile("Named", access.NamedLib, access.NamedFile, access.NamedMbr);
    a.addFile("Idx", access.IdxLib, access.IdxFile, access.IdxMbr);
    a.add("NumberRecords", access.NumberRecords);
    a.add("RecordsSelected", access.RecordsSelected);
    a.add("PercentRows", access.PercentRows);
    a.add("KeyFields", access.KeyFields);
    if (const auto *bitmap = dynamic_cast<const TBitmapAccess *>(&access))
        a.add("Bitmap", bitmap->Bitmap);
    // Here the parallel reason is labelled "Reason", since an index access has no reason of its
    // own. A table scan uses ParallelReason to keep it apart from its own Reason.
    if (const auto *parallel = dynamic_cast<const TParallelTasks *>(&access))
        addParallel(a, *parallel, "Reason");
}

void addIndexBuild(Attributes &a, const TIndexBuild &build)
{
    a.addFile("Named", build.NamedLib, build.NamedFile, build.NamedMbr);
    a.addFile("Scan", build.ScanLib, build.ScanFile, build.ScanMbr);
    a.add("NumberRecords", build.NumberRecords);
    a.add("RecordSize", build.RecordSize);
    a.add("KeyFields", build.KeyFields);
    a.add("SortLib", build.SortLib);
    a.add("SortFile", build.SortFile);
    a.add("EviNeeded", build.EviNeeded);
}

void addSort(Attributes &a, const TSort &sort)
{
    a.add("NumberRecords", sort.NumberRecords);
    a.add("SizeOfSpace", sort.SizeOfSpace);
    a.add("PoolSize", sort.PoolSize);
    a.add("PoolNum", sort.PoolNum);
    a.add("IntBufSize", sort.IntBufSize);
    a.add("ExtBufSize", sort.ExtBufSize);
}

void addKindAttributes(Attributes &a, const TPlanStep &step)
{
    // The first matching branch wins. A step that matches none still gets its class name, Source,
    // Minutes and Seconds.
    if (const auto *scan = dynamic_cast<const TTableScan *>(&step))
        addTableScan(a, *scan);
    else if (const auto *access = dynamic_cast<const TIndexAccess *>(&step))
        addIndexAccess(a, *access);
    else if (const auto *build = dynamic_cast<const TIndexBuild *>(&step))
        addIndexBuild(a, *build);
    else if (const auto *sort = dynamic_cast<const TSort *>(&step))
        addSort(a, *sort);
    else if (const auto *join = dynamic_cast<const TJoin *>(&step))
        a.add("NumberRecords", join->NumberRecords);
    else if (const auto *file = dynamic_cast<const TTempFile *>(&step)) {
        a.addFile("Named", file->NamedLib, file->NamedFile, file->NamedMbr);
        a.add("NumberRecords", file->NumberRecords);
    } else if (const auto *results = dynamic_cast<const TTempResults *>(&step))
        a.add("NumberRecords", results->NumberRecords);
    else if (const auto *root = dynamic_cast<const TSqlPlan *>(&step))
        a.add("SqlStmt", root->SqlStmt);
}

QString stepLine(const TPlanStep &step)
{
    QString line = QLatin1String(step.className());
    if (!step.Source.isEmpty())
        line += QStringLiteral(" <") + step.Source + QLatin1Char('>');
    Attributes attributes;
    addKindAttributes(attributes, step);
    attributes.add("Minutes", step.Minutes);
    attributes.add("Seconds", step.Seconds);
    const QString text = attributes.text();
    // The separating blank is added only when some attribute was written.
    if (!text.isEmpty())
        line += QLatin1Char(' ') + text;
    return line;
}

// Declared ahead because dumpChain and dumpJoined call each other.
void dumpChain(const TPlanStep *step, int indent, QString &out);

void dumpJoined(const TJoin &join, int indent, QString &out)
{
    // Headings go two spaces deeper than the join step and their chains four deeper: a join at
    // indent 0 gives "  join 1" with its chain at 4.
    const QString pad(indent + 2, QLatin1Char(' '));
    for (size_t i = 0; i < join.JoinSteps.size(); ++i) {
        out += pad + QStringLiteral("join %1").arg(i + 1);
        // JoinInfo may be shorter than JoinSteps, and a join without an info entry gets no
        // bracket.
        if (i < join.JoinInfo.size())
            out += QStringLiteral(" [") + join.JoinInfo[i] + QLatin1Char(']');
        out += QLatin1Char('\n');
        dumpChain(join.JoinSteps[i].get(), indent + 4, out);
    }
}

void dumpChain(const TPlanStep *step, int indent, QString &out)
{
    const QString pad(indent, QLatin1Char(' '));
    // Printed when a chain starts empty, for example an empty entry in JoinSteps.
    if (!step)
        out += pad + QStringLiteral("(no step)\n");
    // Each step that feeds the one above is written at the same indent, one line after another.
    for (; step; step = step->Step.get()) {
        out += pad + stepLine(*step) + QLatin1Char('\n');
        // The aux chain is written before any joined chains, four spaces deeper than the step.
        if (step->AuxPlan) {
            out += pad + QStringLiteral("  aux\n");
            dumpChain(step->AuxPlan.get(), indent + 4, out);
        }
        if (const auto *join = dynamic_cast<const TJoin *>(step))
            dumpJoined(*join, indent, out);
    }
}
} // namespace

QString dump(const TPlanStep *root)
{
    // A null root gives a single placeholder line instead of an empty string.
    if (!root)
        return QStringLiteral("(no plan)\n");
    QString out;
    dumpChain(root, 0, out);
    return out;
}

} // namespace PlanDump
