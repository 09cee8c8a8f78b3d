/*
 * Turns a built plan step into the labelled lines of its hint. Also reads the indexes the
 * optimizer considered straight from the raw message list. facts picks a formatter by the step's
 * dynamic type, testing table scan, index access, index build, sort, temporary results, temporary
 * file and exact join in that order; hasFacts accepts the same kinds. Each formatter copies the
 * step's fields into Line values, adds estimate lines only when a record count is present, and
 * adds time lines through addTime.
 */
#include "explain/display/PlanHintText.h"

#include "explain/input/FieldSplitter.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TJoin.h"
#include "explain/model/TSort.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "explain/model/TTempResults.h"

namespace PlanHintText {

namespace {

// Library "LIB", file "FILE" and member "MBR" give "LIB/FILE.MBR". Empty parts still leave their
// separators.
QString qualified(const QString &lib, const QString &file, const QString &member)
{
    return lib + u'/' + file + u'.' + member;
}

void addTime(QList<Line> &lines, const TPlanStep &step, const QString &label, bool showTime, bool always)
{
    // An empty Minutes suppresses the time even when always is set. Otherwise always overrides a
    // false showTime.
    if (step.Minutes.isEmpty() || (!showTime && !always))
        return;
    lines.append({label, step.Minutes, QStringLiteral("minutes")});
    // Seconds go on a second line with no label, so both units sit under the one label.
    lines.append({QString(), step.Seconds, QStringLiteral("seconds")});
}

// Codes other than T1 to T3 are shown as they are.
QString scanReason(const QString &reason)
{
    if (reason == QLatin1String("T1"))
        return QStringLiteral("No indexes exist");
    if (reason == QLatin1String("T2"))
        return QStringLiteral("Needed index not found");
    if (reason == QLatin1String("T3"))
        return QStringLiteral("Best alternative");
    return reason;
}

QList<Line> tableScan(const TTableScan &scan, bool showTime)
{
    // The two name lines are always present. The estimate lines appear only when the scan has a
    // record count.
    QList<Line> lines{{QStringLiteral("Physical file:"), qualified(scan.ScanLib, scan.ScanFile, scan.ScanMbr)},
                      {QStringLiteral("Table in query:"), qualified(scan.NamedLib, scan.NamedFile, scan.NamedMbr)}};
    if (!scan.NumberRecords.isEmpty()) {
        lines.append({QStringLiteral("Est % rows returned:"), scan.PercentRows});
        lines.append({QStringLiteral("Estimated rows in table:"), scan.NumberRecords});
        lines.append({QStringLiteral("Estimated rows selected:"), scan.RecordsSelected});
        // TTableScan::Reason is named explicitly, so the scan's own Reason member is read.
        if (!scan.TTableScan::Reason.isEmpty())
            lines.append({QStringLiteral("Reason for scan:"), scanReason(scan.TTableScan::Reason)});
        addTime(lines, scan, QStringLiteral("Estimated time:"), showTime, false);
    }
    // The task and EVI lines follow the estimates, whether or not there is a record count.
    if (const auto *parallel = dynamic_cast<const TPTableScan *>(&scan))
        lines.append({QStringLiteral("Number of tasks:"), parallel->Tasks});
    if (const auto *bitmap = dynamic_cast<const TBitmapTableScan *>(&scan))
        lines.append({QStringLiteral("EVI index(s):"), bitmap->Bitmaps});
    return lines;
}

QList<Line> indexAccess(const TIndexAccess &access, bool showTime)
{
    // An empty key list shows "Unknown" and wraps to the hint width. An IdxFile of "*N", as
    // setTemporaryIndex writes it, shows "Temporary" instead of a name.
    QList<Line> lines{
        {QStringLiteral("Key fields:"), access.KeyFields.isEmpty() ? QStringLiteral("Unknown") : access.KeyFields.toString(),
         QString(), true},
        {QStringLiteral("Index:"), access.IdxFile == QLatin1String("*N")
                                       ? QStringLiteral("Temporary")
                                       : qualified(access.IdxLib, access.IdxFile, access.IdxMbr)},
        {QStringLiteral("Table in query:"), qualified(access.NamedLib, access.NamedFile, access.NamedMbr)}};
    if (!access.NumberRecords.isEmpty()) {
        lines.append({QStringLiteral("Est % rows returned:"), access.PercentRows});
        lines.append({QStringLiteral("Estimated rows in index:"), access.NumberRecords});
        lines.append({QStringLiteral("Estimated rows selected:"), access.RecordsSelected});
        addTime(lines, access, QStringLiteral("Estimated time:"), showTime, false);
    }
    if (const auto *bitmap = dynamic_cast<const TBitmapAccess *>(&access))
        lines.append({QStringLiteral("EVI index(s):"), bitmap->Bitmap});
    return lines;
}

QList<Line> indexBuild(const TIndexBuild &build, bool showTime)
{
    QList<Line> lines{{QStringLiteral("Key fields:"), build.KeyFields, QString(), true},
                      {QStringLiteral("Created from file:"), qualified(build.ScanLib, build.ScanFile, build.ScanMbr)}};
    // A record count of "0" hides the rows and the time. An empty count is not "0", so it shows an
    // empty rows line. The build's time ignores the show-time switch.
    if (build.NumberRecords != QLatin1String("0")) {
        lines.append({QStringLiteral("Estimated rows in index:"), build.NumberRecords});
        addTime(lines, build, QStringLiteral("Time to build:"), showTime, true);
    }
    // A SortLib of "*N" or empty gives hexadecimal ordering. Exactly one blank gives the file
    // alone. Anything else gives "LIB/FILE" without a member.
    const QString sequence = build.SortLib == QLatin1String("*N") || build.SortLib.isEmpty()
                                 ? QStringLiteral("Hexadecimal ordering")
                             : build.SortLib == QLatin1String(" ") ? build.SortFile.toString()
                                                                    : build.SortLib.toString() + u'/' + build.SortFile;
    lines.append({QStringLiteral("Sort sequence:"), sequence});
    return lines;
}

QList<Line> sort(const TSort &sort, bool showTime)
{
    QList<Line> lines;
    if (!sort.NumberRecords.isEmpty())
        lines.append({QStringLiteral("Number of records:"), sort.NumberRecords});
    // The sort's time ignores the switch. The five buffer and pool lines always appear, empty
    // unless setSortFacts filled them from a 3003 row.
    addTime(lines, sort, QStringLiteral("Estimated time:"), showTime, true);
    lines.append({QStringLiteral("Internal buffer size:"), sort.IntBufSize});
    lines.append({QStringLiteral("External buffer size:"), sort.ExtBufSize});
    lines.append({QStringLiteral("Work space size:"), sort.SizeOfSpace});
    lines.append({QStringLiteral("Share of pool:"), sort.PoolSize});
    lines.append({QStringLiteral("Pool number:"), sort.PoolNum});
    return lines;
}

QList<Line> temporary(const QString &numberRecords, const TPlanStep &step, bool showTime, bool always)
{
    QList<Line> lines;
    // With no record count the step shows nothing, not even its time.
    if (!numberRecords.isEmpty()) {
        lines.append({QStringLiteral("Number of records:"), numberRecords});
        addTime(lines, step, QStringLiteral("Estimated time:"), showTime, always);
    }
    return lines;
}

} // namespace

bool hasFacts(const TPlanStep &step)
{
    // A plain join counts here even without a record count, although facts then returns no lines
    // for it.
    return isA<TTableScan>(&step) || isA<TIndexAccess>(&step) || isA<TIndexBuild>(&step) || isA<TSort>(&step)
           || isA<TTempResults>(&step) || isA<TTempFile>(&step) || isExactly<TJoin>(&step);
}

QList<Line> facts(const TPlanStep &step, bool showTime)
{
    // The first matching cast wins, so a type that derives from two of these kinds gets the
    // earlier kind's lines.
    if (const auto *scan = dynamic_cast<const TTableScan *>(&step))
        return tableScan(*scan, showTime);
    if (const auto *access = dynamic_cast<const TIndexAccess *>(&step))
        return indexAccess(*access, showTime);
    if (const auto *build = dynamic_cast<const TIndexBuild *>(&step))
        return indexBuild(*build, showTime);
    if (const auto *sorted = dynamic_cast<const TSort *>(&step))
        return sort(*sorted, showTime);
    // Temporary results hide their time when the switch is off; temporary files always show
    // theirs.
    if (const auto *results = dynamic_cast<const TTempResults *>(&step))
        return temporary(results->NumberRecords, step, showTime, false);
    if (const auto *file = dynamic_cast<const TTempFile *>(&step))
        return temporary(file->NumberRecords, step, showTime, true);
    if (isExactly<TJoin>(&step) && !static_cast<const TJoin &>(step).NumberRecords.isEmpty())
        return {{QStringLiteral("Est number join records:"), static_cast<const TJoin &>(step).NumberRecords}};
    return {};
}

QList<QStringList> joinTable(const TPlanStep &step)
{
    QList<QStringList> rows;
    if (!isExactly<TJoin>(&step))
        return rows;
    const StepList<PlanText> &info = static_cast<const TJoin &>(step).JoinInfo;
    // Entry i becomes a row numbered i + 1, followed by the entry's first four comma-separated
    // parts. Anything other than an exact TJoin gives no rows.
    for (size_t i = 0; i < info.size(); ++i) {
        QStringList row{QString::number(i + 1)};
        for (int k = 0; k < 4; ++k)
            row << ExtractDelim(QStringLiteral(","), info[i], k);
        rows << row;
    }
    return rows;
}

QString reasonText(const QString &code)
{
    // Several codes may share one text, such as "15", "16" and "18". The list is searched in
    // order, and the first group containing the code wins.
    static const QList<std::pair<QStringList, QString>> reasons = {
        {{"0"}, "This index was selected."},
        {{"1", "2"}, "Index was not in a valid state. The maintenance option for the index is not *IMMED."},
        {{"3"}, "The index is a temporary access path (in QTEMP) and was not specified in the query."},
        {{"4"}, "The cost of using this index is higher than the alternative choosen."},
        {{"5"}, "The keys did not match the ORDER BY or GROUP BY columns."},
        {{"6"}, "The keys did not match the JOIN columns."},
        {{"7"}, "The index may cause a large amount of I/O or noticable delays when fetching records."},
        {{"8", "19"}, "The index contains select/omit criteria so it cannot be used in the join."},
        {{"9"}, "The join-type of the query forces a temporary access path to be built to process the record ID "
                "selection."},
        {{"10"}, "The user specified ignore decimal data errors on the query so an index cannot be used."},
        {{"11"}, "The index contains select/omit criteria that does not match the WHERE conditions of the query."},
        {{"12"}, "The index contains select/omit criteria and could not be used because the WHERE conditions of the "
                 "query are too complex."},
        {{"13"}, "The index keys may be changed by an update or delete operation.  Specify FOR FETCH ONLY on your "
                 "SELECT statement."},
        {{"14"}, "The index is being created or deleted in another process."},
        {{"15", "16", "18"}, "The sort sequence of the index does not match the sort sequence needed by this query."},
        {{"17"}, "The left-most key of this index did not match any fields specified on the WHERE clause.  This made "
                 "the index more expensive than the alternative chosen."},
    };
    for (const auto &[codes, text] : reasons) {
        if (codes.contains(code))
            return text;
    }
    // An unknown code such as "20" gives "Reason 20".
    return QStringLiteral("Reason ") + code;
}

QList<ConsideredFile> indexesConsidered(const QStringList &MsgList)
{
    QList<ConsideredFile> files;
    for (const QString &message : MsgList) {
        const QString id = Extract(message, 0);
        // Only CPI432C and CPI432A messages are read. The file is field 2 and field 1 joined by
        // '/', and the index list is field 11.
        if (id != QLatin1String("CPI432C") && id != QLatin1String("CPI432A"))
            continue;
        ConsideredFile file{Extract(message, 2) + u'/' + Extract(message, 1), {}, id == QLatin1String("CPI432A")};
        // Split once: picking entry j out of the list anew for every j took time growing
        // with the cube of a long list. The list ends at its first empty entry.
        const QString list = Extract(message, 11) + u',';
        for (const QStringView piece : QStringView(list).tokenize(u',')) {
            const QString entry = trimBlanks(piece);
            if (entry.isEmpty())
                break;
            // The index name is the entry's first blank-separated piece. The code comes from the
            // text after it: when the second single-blank piece is empty, the part after a double
            // blank is trimmed; otherwise the next blank-separated piece of that part is taken.
            QString code = ExtractDelim(QStringLiteral("  "), entry, 1) + u' ';
            code = ExtractDelim(QStringLiteral(" "), entry, 1).isEmpty() ? code.trimmed()
                                                                         : ExtractDelim(QStringLiteral(" "), code, 1);
            file.indexes.append({ExtractDelim(QStringLiteral(" "), entry, 0), reasonText(code)});
        }
        files.append(file);
    }
    return files;
}

} // namespace PlanHintText
