// The plan builder end to end: optimizer messages and monitor rows in, plan dump out.

#include "tests/explain/PlanFixture.h"

#include "explain/build/PlanBuilder.h"
#include "explain/model/TJoin.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "platform/Dialogs.h"
#include "tests/explain/PlanDump.h"

#include <QtTest>

namespace {
// The text the builder shows when more than one chain is left at the end and the statement does
// not call for a union, so the chains are put under one TUnion. It is compared word for word, so
// the builder's wording and this copy must change together.
const QString integrityBox = QStringLiteral(
    "SQL plan integrity check.  Unreferenced subplan items were detected and treated as a union. "
    "The plan displayed may not be representative of the actual query implementation. Take "
    "corrective actions for any previous error messages and try the request again. If the SQL "
    "statement contains sub-queries, the SQL statement is not supported by this version of "
    "Pilvaro. If the problem continues, select the menu option 'SQL'->'Save current SQL plan'.  "
    "Send the saved file to Quillantrex Technology support for analysis.");

// A table scan message for LIB/file, as the host writes it.
QString scan(const QString &id, const QString &file)
{
    // Fields follow the ID and are separated by ":)". The file goes in fields 1, 3, 7 and 9 and
    // LIBA in 2 and 8, with 4 to 6 empty. The dump takes Named from fields 1 to 3 and Scan from 7
    // to 9; a message that stops after field 3 is reported as lacking fields 7 to 9.
    return id + QStringLiteral(":)%1:)LIBA:)%1:):):):)%1:)LIBA:)%1").arg(file);
}

// An index access message; position is field 11, index field 4.
QString indexAccess(const QString &id, const QString &file, const QString &index,
                    const QString &position, const QString &indexOnly = QStringLiteral("*NO"))
{
    // Fields 7 to 10 and 13 to 16 are left empty. Field 12 defaults to *NO, and the rows that pass
    // *YES expect a TIndexOnlyScan. The trailing K is field 17 and shows in the dump as
    // KeyFields=K.
    return id + QStringLiteral(":)%1:)LIBA:)%1:)%2:)LIBA:)%2:):):):):)%3:)%4:):):):):)K")
                    .arg(file, index, position, indexOnly);
}

// Builds a bare CPI4325 message carrying only a code.
QString cpi4325(const QString &code)
{
    // Four empty fields put the code in field 4. A bare "CPI4325" is therefore reported as lacking
    // field 4.
    return QStringLiteral("CPI4325:):):):)") + code;
}

// A temporary index over LIBA/file; build code is field 10, monitor-free fields fixed.
QString temporaryIndex(const QString &id, const QString &file, const QString &code)
{
    // Fields 1 to 3 name the index IXE. Fields 4 to 6 and 7 to 9 both name LIBA/file, and the code
    // is in field 10. The 900 in field 15 shows as NumberRecords=900, and the 1 in field 12 as
    // Seconds=1, in the expected TIndexBuild lines.
    return id + QStringLiteral(":)IXE:)LIBA:)IXE:)%1:)LIBA:)%1:)%1:)LIBA:)%1:)%2:)0:)1:):)*N:)900:)0:)K")
                    .arg(file, code);
}

// Builds one hash join entry for a CPI4333 message; the entries are joined with ":)".
QString hashEntry(const QString &number, const QString &file)
{
    // For file A the body is "LIBA/A A LIBA/A A,", which names the file twice.
    const QString body = QStringLiteral("LIBA/%1 %1 LIBA/%1 %1,").arg(file);
    // With a step number the entry becomes "1 LIBA/A A LIBA/A A,,,". With an empty number only the
    // body is returned, so the entry has no number and no trailing commas.
    return number.isEmpty() ? body : number + QLatin1Char(' ') + body + QStringLiteral(",,");
}
} // namespace

// QtTest runs each private slot as a test. A slot named with "_data" supplies the rows that its
// partner slot then reads with QFETCH.
class tst_PlanBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtures_data();
    void fixtures();
    void edgeCases_data();
    void edgeCases();
    void hashJoinReadsAtMost32Entries();
    void longStream();
    void longStreamsOfLeftOverChains_data();
    void longStreamsOfLeftOverChains();
    void deeplyNestedJoins();
    void incompleteMessages_data();
    void incompleteMessages();
    void boxesGoThroughDialogs();
    void runEstimateBeforeBuild();
};

void tst_PlanBuilder::initTestCase()
{
    // Fixes the default locale so any locale-dependent formatting of numbers matches the expected
    // text on every machine, e.g. PercentRows=33.3000 with a dot.
    QLocale::setDefault(QLocale::c());
}

void tst_PlanBuilder::fixtures_data()
{
    // Each name is loaded from tests/explain/fixtures/<name>.plan.
    QTest::addColumn<QString>("name");
    // The list covers scans, key positioning, joins with a temporary index, hash joins, grouping,
    // unions, parallel and bitmap steps, temporary files and sorted joins.
    for (const char *name : {"table_scan", "key_positioning", "join3_temp_index", "hash_join",
                             "group_sort", "union", "parallel_prefetch", "bitmap_parallel",
                             "temp_file", "join_sort"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_PlanBuilder::fixtures()
{
    QFETCH(QString, name);
    // Every section is optional, so a fixture without [TIME] or [BOXES] expects an empty time or
    // no boxes.
    const PlanFixture fixture = PlanFixture::load(name);
    QStringList boxes;
    QString overallTime;
    // The dump, the boxes shown and the overall time are each checked, so a fixture fails on any
    // one of them.
    QCOMPARE(fixture.build(&boxes, &overallTime), fixture.plan);
    QCOMPARE(boxes, fixture.boxes);
    QCOMPARE(overallTime, fixture.overallTime);
}

void tst_PlanBuilder::edgeCases_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("monitor");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QStringList>("boxes");

    // Shared expectations: root is the first dump line for this statement. scanT1 is what
    // scan("CPI4329", "T1") dumps to with no monitor data, which has no counts and DataSpace=on.
    const QString select = QStringLiteral("SELECT * FROM T");
    const QString root = QStringLiteral("TSqlPlan SqlStmt=SELECT * FROM T\n");
    const QString scanT1 = QStringLiteral("TTableScan <CPI4329> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; DataSpace=on\n");

    // With no messages the builder returns no plan, and the dump prints "(no plan)".
    QTest::newRow("no messages: no root") << select << QStringList() << QStringList()
                                          << QStringLiteral("(no plan)\n") << QStringList();
    // A message that starts no step still yields the root, with nothing under it.
    QTest::newRow("no sub-plan: root without steps")
        << select << QStringList{QStringLiteral("CPI432F:)x")} << QStringList() << root << QStringList();
    // The first monitor row is skipped. Here it is the only row, so the scan gets no counts, and
    // that is why later rows put a QQRID=3018 row first.
    QTest::newRow("first monitor row is never paired")
        << select << QStringList{scan("CPI4329", "T1")}
        << QStringList{QStringLiteral("QQRID=3000 QQTOTR=7 QQREST=7 QQDSS=N")} << root + scanT1
        << QStringList();
    // The 3018 row is skipped and CPI4328 takes the 3001 row, giving 2 of 4 rows, i.e. 50.0000.
    // The 3000 row before it is then not given to either later scan. The three chains left are
    // united, and the integrity box is shown.
    QTest::newRow("row before the taken one is lost for every later message")
        << select
        << QStringList{indexAccess("CPI4328", "T2", "IX2", ""), scan("CPI4329", "T1"),
                       scan("CPI4329", "T1")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQTOTR=9 QQREST=9"),
                       QStringLiteral("QQRID=3001 QQTOTR=4 QQREST=2 QQKP=N")}
        << root + QStringLiteral("TUnion\n  join 1\n    TIndexSeek <CPI4328> Named=LIBA/T2.T2; "
                                 "Idx=LIBA/IX2.IX2; NumberRecords=4; RecordsSelected=2; "
                                 "PercentRows=50.0000; KeyFields=K\n  join 2\n    ")
               + scanT1 + QStringLiteral("  join 3\n    ") + scanT1
        << QStringList{integrityBox};
    // With QQDSS=N and fewer rows selected than read (1 of 3), a TRecordSelection goes above the
    // scan. The dump shows DataSpace=off and 33.3000.
    QTest::newRow("selection: data space N and fewer rows selected")
        << select << QStringList{scan("CPI4329", "T1")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQTOTR=3 QQREST=1 QQDSS=N")}
        << root + QStringLiteral("TRecordSelection <CPI4329>\nTTableScan <CPI4329> Named=LIBA/T1.T1; "
                                 "Scan=LIBA/T1.T1; NumberRecords=3; RecordsSelected=1; "
                                 "PercentRows=33.3000; DataSpace=off\n")
        << QStringList();
    // QQDSS=N alone adds no selection: with 5 of 5 rows selected the scan stands alone, still with
    // DataSpace=off.
    QTest::newRow("no selection: data space N and all rows selected")
        << select << QStringList{scan("CPI4329", "T1")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQTOTR=5 QQREST=5 QQDSS=N")}
        << root + QStringLiteral("TTableScan <CPI4329> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; NumberRecords=5; "
                                 "RecordsSelected=5; PercentRows=100.0000; DataSpace=off\n")
        << QStringList();
    // A table of 0 rows with 5 selected still counts as a selection because the counts differ. The
    // percentage shows as 100.0000, with no division by zero.
    QTest::newRow("selection: empty table, rows selected differ")
        << select << QStringList{scan("CPI4329", "T1")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQTOTR=0 QQREST=5 QQDSS=N")}
        << root + QStringLiteral("TRecordSelection <CPI4329>\nTTableScan <CPI4329> Named=LIBA/T1.T1; "
                                 "Scan=LIBA/T1.T1; NumberRecords=0; RecordsSelected=5; "
                                 "PercentRows=100.0000; DataSpace=off\n")
        << QStringList();
    // QQDSS=Y means no selection even when only 1 of 4 rows is kept (25.0000), and DataSpace stays
    // on.
    QTest::newRow("no selection: data space Y and fewer rows selected")
        << select << QStringList{scan("CPI4329", "T1")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQTOTR=4 QQREST=1 QQDSS=Y")}
        << root + QStringLiteral("TTableScan <CPI4329> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; NumberRecords=4; "
                                 "RecordsSelected=1; PercentRows=25.0000; DataSpace=on\n")
        << QStringList();
    // Each CPI4327 opens a join. The second closes the first, so two one-leg joins are left and
    // united under the integrity box. mid(0) makes a copy because replace cannot change the const
    // scanT1. The empty third slot in "[-,-,,-,]" appears when there is no monitor data.
    QTest::newRow("two CPI4327: the second closes the first join")
        << select << QStringList{scan("CPI4327", "T1"), scan("CPI4327", "T2")} << QStringList()
        << root + QStringLiteral("TUnion\n  join 1\n    TJoin <JOIN>\n      join 1 [-,-,,-,]\n        ")
               + scanT1.mid(0).replace(QStringLiteral("CPI4329"), QStringLiteral("CPI4327"))
               + QStringLiteral("  join 2\n    TJoin <JOIN>\n      join 1 [-,-,,-,]\n        "
                                "TTableScan <CPI4327> Named=LIBA/T2.T2; Scan=LIBA/T2.T2; DataSpace=on\n")
        << QStringList{integrityBox};
    // The expected dump when an index access is added as the second leg of the open join.
    const QString joinOfTwo = QStringLiteral(
        "TJoin <JOIN>\n  join 1 [-,-,,-,]\n    TTableScan <CPI4327> Named=LIBA/T1.T1; "
        "Scan=LIBA/T1.T1; DataSpace=on\n  join 2 [-,-,,-,]\n    TIndexSeek <CPI4326> "
        "Named=LIBA/T2.T2; Idx=LIBA/IX2.IX2; KeyFields=K\n");
    // Position 2 in field 11 adds the index access to the join that is still open, so one chain is
    // left and no box is shown.
    QTest::newRow("CPI4326 position 2 joins the pending join")
        << select << QStringList{scan("CPI4327", "T1"), indexAccess("CPI4326", "T2", "IX2", "2")}
        << QStringList() << root + joinOfTwo << QStringList();
    // CPI432C and CPI432F between the two join messages leave the join open; the result is the
    // same as with nothing between them.
    QTest::newRow("CPI432F and CPI432C keep the join open")
        << select
        << QStringList{scan("CPI4327", "T1"), QStringLiteral("CPI432C:)x"), QStringLiteral("CPI432F:)x"),
                       indexAccess("CPI4326", "T2", "IX2", "2")}
        << QStringList() << root + joinOfTwo << QStringList();
    // Field 8 of CPI4338 names LIBA/E1. The open join's T1 scan becomes a bitmap table scan with
    // an aux TBitmapPrep over a TEviScan of E1, and the join stays open for the next leg.
    QTest::newRow("CPI4338 keeps the join open and turns its scan into a bitmap scan")
        << select
        << QStringList{scan("CPI4327", "T1"), QStringLiteral("CPI4338:):):):):):):):)LIBA/E1"),
                       indexAccess("CPI4326", "T2", "IX2", "2")}
        << QStringList()
        << root + QStringLiteral(
               "TJoin <JOIN>\n  join 1 [-,-,,-,]\n    TBitmapTableScan <CPI4338> Named=LIBA/T1.T1; "
               "Scan=LIBA/T1.T1; DataSpace=on; Bitmaps=LIBA/E1\n      aux\n        TBitmapPrep <CPI4338>\n"
               "          join 1\n            TEviScan <CPI4338> Named=LIBA/T1.T1; Idx=LIBA/E1.E1\n"
               "  join 2 [-,-,,-,]\n    TIndexSeek <CPI4326> Named=LIBA/T2.T2; Idx=LIBA/IX2.IX2; KeyFields=K\n")
        << QStringList();
    // The expected dump when the index access starts a second join instead of joining the first.
    const QString twoJoins = QStringLiteral(
        "TUnion\n  join 1\n    TJoin <JOIN>\n      join 1 [-,-,,-,]\n        TTableScan <CPI4327> "
        "Named=LIBA/T1.T1; Scan=LIBA/T1.T1; DataSpace=on\n  join 2\n    TJoin <JOIN>\n      "
        "join 1 [-,-,,-,]\n        TIndexSeek <CPI4326> Named=LIBA/T2.T2; Idx=LIBA/IX2.IX2; KeyFields=K\n");
    // Position 1 starts a new join and closes the pending one, so two chains are left and the
    // integrity box is shown.
    QTest::newRow("CPI4326 position 1 closes the pending join")
        << select << QStringList{scan("CPI4327", "T1"), indexAccess("CPI4326", "T2", "IX2", "1")}
        << QStringList() << root + twoJoins << QStringList{integrityBox};
    // Any other CPI message, here CPI4323, closes the open join the same way that position 1 does.
    QTest::newRow("another CPI message closes the join")
        << select
        << QStringList{scan("CPI4327", "T1"), QStringLiteral("CPI4323:)x"),
                       indexAccess("CPI4326", "T2", "IX2", "2")}
        << QStringList() << root + twoJoins << QStringList{integrityBox};
    // An empty position still builds a one-leg join, but the substitution-text box is shown for
    // CPI4326.
    QTest::newRow("CPI4326 without a join position")
        << select << QStringList{indexAccess("CPI4326", "T2", "IX2", "")} << QStringList()
        << root + QStringLiteral("TJoin <JOIN>\n  join 1 [-,-,,-,]\n    TIndexSeek <CPI4326> "
                                 "Named=LIBA/T2.T2; Idx=LIBA/IX2.IX2; KeyFields=K\n")
        << QStringList{QStringLiteral("Message CPI4326 contains invalid substitution text.  Contact "
                                      "IBM for information on the latest PTFs available for your system.")};
    QTest::newRow("CPI4326 temporary index not pending")
        << select << QStringList{indexAccess("CPI4326", "T2", "*N", "2")} << QStringList()
        << root + QStringLiteral("TJoin <JOIN>\n  join 1 [-,-,,-,]\n    TIndexSeek <CPI4326> "
                                 "Named=LIBA/T2.T2; Idx=LIBA/*N.*N; KeyFields=K\n")
        << QStringList{QStringLiteral("Temporary file or index creation details not found for T2 LIBA T2. "
                                      "The plan displayed may not be representative of the actual query "
                                      "implementation. ")};
    // *YES in field 12, together with the paired 3001 row, gives a TIndexOnlyScan. That row has no
    // counts, so none are printed.
    QTest::newRow("CPI4328 key positioning, index only")
        << select << QStringList{indexAccess("CPI4328", "T2", "IX2", "", QStringLiteral("*YES"))}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3001 QQKP=Y")}
        << root + QStringLiteral("TIndexOnlyScan <CPI4328> Named=LIBA/T2.T2; Idx=LIBA/IX2.IX2; KeyFields=K\n")
        << QStringList();
    // On a 3004 row, code 1 puts a TGroupBy over the chain and TTempResults above it. Both carry
    // QQTMPR as NumberRecords=8, and QQRSS and QQI1 do not appear.
    QTest::newRow("CPI4325 code 1 on a 3004 row: temporary results above the group by")
        << select << QStringList{scan("CPI4329", "T1"), cpi4325("1")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQDSS=Y"),
                       QStringLiteral("QQRID=3004 QQTMPR=8 QQRSS=99 QQI1=5")}
        << root + QStringLiteral("TTempResults <CPI4325> NumberRecords=8\nTGroupBy <CPI4325> NumberRecords=8\n")
               + scanT1
        << QStringList();
    // Code 9 gives the same shape as code 1, but with a hash group by.
    QTest::newRow("CPI4325 code 9 on a 3004 row: temporary results above the hash group by")
        << select << QStringList{scan("CPI4329", "T1"), cpi4325("9")}
        << QStringList{QStringLiteral("QQRID=3018"), QStringLiteral("QQRID=3000 QQDSS=Y"),
                       QStringLiteral("QQRID=3004 QQTMPR=8")}
        << root + QStringLiteral("TTempResults <CPI4325> NumberRecords=8\nTHashGroupBy <CPI4325> NumberRecords=8\n")
               + scanT1
        << QStringList();
    // Code 3 finds the group by that code 1 added and only adds the sort above it.
    QTest::newRow("CPI4325 code 3 after code 1: a sort only")
        << select << QStringList{scan("CPI4329", "T1"), cpi4325("1"), cpi4325("3")} << QStringList()
        << root + QStringLiteral("TSort <CPI4325>\nTGroupBy <CPI4325>\n") + scanT1 << QStringList();
    // Without an earlier group by, code 3 adds both steps, so the dump matches the row above.
    QTest::newRow("CPI4325 code 3 alone: group by and sort")
        << select << QStringList{scan("CPI4329", "T1"), cpi4325("3")} << QStringList()
        << root + QStringLiteral("TSort <CPI4325>\nTGroupBy <CPI4325>\n") + scanT1 << QStringList();
    // Later codes go on top: code 4 adds the distinct, then code 8 puts a selection above it.
    QTest::newRow("CPI4325 codes 4 and 8")
        << select << QStringList{scan("CPI4329", "T1"), cpi4325("4"), cpi4325("8")} << QStringList()
        << root + QStringLiteral("TRecordSelection <CPI4325>\nTDistinct <CPI4325>\n") + scanT1
        << QStringList();
    // Neither code 0 nor an empty code changes the chain.
    QTest::newRow("CPI4325 unknown or empty code adds nothing")
        << select << QStringList{scan("CPI4329", "T1"), cpi4325("0"), cpi4325("")} << QStringList()
        << root + scanT1 << QStringList();
    // With no chain to put it over, the sort becomes the chain on its own.
    QTest::newRow("CPI4325 with nothing pending starts a chain")
        << select << QStringList{cpi4325("2")} << QStringList()
        << root + QStringLiteral("TSort <CPI4325>\n") << QStringList();
    const QString unionSql = QStringLiteral("SELECT A FROM T1 UNION SELECT A FROM T2");
    // Code 5 unites the two open scans under a TUnion with TTempResults above. The statement
    // contains UNION, so one union is what the end expects and no box is shown.
    QTest::newRow("CPI4325 code 5 unites early, the end expects one")
        << unionSql << QStringList{scan("CPI4329", "T1"), scan("CPI4329", "T2"), cpi4325("5")}
        << QStringList()
        << QStringLiteral("TSqlPlan SqlStmt=") + unionSql
               + QStringLiteral("\nTTempResults <CPI4325>\nTUnion\n  join 1\n    ") + scanT1
               + QStringLiteral("  join 2\n    TTableScan <CPI4329> Named=LIBA/T2.T2; Scan=LIBA/T2.T2; DataSpace=on\n")
        << QStringList();
    // The statement contains UNION, but with one chain the builder adds no TUnion and shows no
    // box.
    QTest::newRow("union with one sub-plan left: no union, no box")
        << unionSql << QStringList{scan("CPI4329", "T1")} << QStringList()
        << QStringLiteral("TSqlPlan SqlStmt=") + unionSql + QLatin1Char('\n') + scanT1 << QStringList();
    const QString unionsTable = QStringLiteral("SELECT * FROM UNIONS, T1");
    // The union check matches the text UNIONS too. Two chains here are therefore united silently
    // instead of with the integrity box.
    QTest::newRow("a table named UNIONS expects two sub-plans")
        << unionsTable << QStringList{scan("CPI4329", "T1"), scan("CPI4329", "T2")} << QStringList()
        << QStringLiteral("TSqlPlan SqlStmt=") + unionsTable + QStringLiteral("\nTUnion\n  join 1\n    ")
               + scanT1
               + QStringLiteral("  join 2\n    TTableScan <CPI4329> Named=LIBA/T2.T2; Scan=LIBA/T2.T2; DataSpace=on\n")
        << QStringList();
    // A temporary index built with code 3 stacks a seek over an index build over a table scan. The
    // statement has no WHERE, so nothing goes above the seek.
    QTest::newRow("CPI4321 build code 3 without WHERE: no selection")
        << select << QStringList{temporaryIndex("CPI4321", "T1", "3")} << QStringList()
        << root + QStringLiteral("TIndexSeek <CPI4321> Named=LIBA/T1.T1; Idx=*N/*N.*N; NumberRecords=900; KeyFields=K\n"
                                 "TIndexBuild <CPI4321> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; NumberRecords=900; "
                                 "KeyFields=K; SortLib=*N; EviNeeded=off; Minutes=0; Seconds=1\n"
                                 "TTableScan <CPI4321> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; DataSpace=on\n")
        << QStringList();
    // A lower-case "where" is still found, and a TRecordSelection goes on top of the same three
    // steps.
    QTest::newRow("CPI4321 build code 3 with WHERE: selection on top")
        << QStringLiteral("SELECT * FROM T1 where A = 1") << QStringList{temporaryIndex("CPI4321", "T1", "3")}
        << QStringList()
        << QStringLiteral("TSqlPlan SqlStmt=SELECT * FROM T1 where A = 1\nTRecordSelection <CPI4321>\n"
                          "TIndexSeek <CPI4321> Named=LIBA/T1.T1; Idx=*N/*N.*N; NumberRecords=900; KeyFields=K\n"
                          "TIndexBuild <CPI4321> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; NumberRecords=900; "
                          "KeyFields=K; SortLib=*N; EviNeeded=off; Minutes=0; Seconds=1\n"
                          "TTableScan <CPI4321> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; DataSpace=on\n")
        << QStringList();
    // The 3002 row gives the bottom index scan over IXE 1000 of 4000 rows (25.0000). The build and
    // the seek both take 1000 as NumberRecords, and the seek keeps 190 of them, which is 19.0000.
    // IXE comes from fields 1 to 3.
    QTest::newRow("CPI4322 build code 3 keeps 19 % of the rows")
        << select << QStringList{temporaryIndex("CPI4322", "T1", "3")}
        << QStringList{QStringLiteral("QQRID=3018"),
                       QStringLiteral("QQRID=3002 QQTOTR=4000 QQREST=1000 QQRIDX=0 QQKP=Y QQDSS=Y")}
        << root + QStringLiteral("TIndexSeek <CPI4322> Named=LIBA/T1.T1; Idx=*N/*N.*N; NumberRecords=1000; "
                                 "RecordsSelected=190; PercentRows=19.0000; KeyFields=K\n"
                                 "TIndexBuild <CPI4322> Named=LIBA/T1.T1; Scan=LIBA/T1.T1; NumberRecords=1000; "
                                 "KeyFields=K; SortLib=*N; EviNeeded=off; Minutes=0; Seconds=1\n"
                                 "TIndexScan <CPI4322> Named=LIBA/T1.T1; Idx=LIBA/IXE.IXE; NumberRecords=4000; "
                                 "RecordsSelected=1000; PercentRows=25.0000; KeyFields=Unknown\n")
        << QStringList();
    // The second hash join takes the place of the first one's unknown relationship.
    QTest::newRow("CPI4333 steps 1, 1, 2 and an unnumbered entry across messages")
        << select
        << QStringList{QStringLiteral("CPI4333:)") + hashEntry("1", "A") + QStringLiteral(":)")
                           + hashEntry("1", "B") + QStringLiteral(":)") + hashEntry("2", "C"),
                       QStringLiteral("CPI4333:)") + hashEntry("", "D") + QStringLiteral(":)")
                           + hashEntry("2", "E")}
        << QStringList()
        << root + QStringLiteral(
               "THashJoin <CPI4333>\n  join 1\n    THashJoin <CPI4333>\n      join 1\n"
               "        TUnknownRelationship <CPI4333>\n"
               "          join 1\n            TTableScan <CPI4333> Named=LIBA/D.D; Scan=LIBA/D.D; DataSpace=off\n"
               "          join 2\n            TTableScan <CPI4333> Named=LIBA/E.E; Scan=LIBA/E.E; DataSpace=off\n"
               "  join 2\n    TTableScan <CPI4333> Named=LIBA/C.C; Scan=LIBA/C.C; DataSpace=off\n")
        << QStringList();
    // An entry of only a step number and commas still builds a hash join. Its leg is a scan with
    // no Named or Scan, and the corrupt-information box is shown.
    QTest::newRow("CPI4333 entry without file names")
        << select << QStringList{QStringLiteral("CPI4333:)1 ,,,")} << QStringList()
        << root + QStringLiteral("THashJoin <CPI4333>\n  join 1\n    TTableScan <CPI4333> DataSpace=off\n")
        << QStringList{QStringLiteral(
               "Hash join information is corrupt or incomplete.  The corrupt information is from message "
               "CPI4333 in the AS/400 joblog.  Contact IBM support to obtain the latest PTF information "
               "on this problem. Try the request again.  The problem only occurs the first time a hash "
               "join is performed. If the problem continues, contact Quillantrex Technology, Inc.")};
}

// Builds a fixture from the row's columns and checks only the dump and the boxes; the overall time
// is not compared here.
void tst_PlanBuilder::edgeCases()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, monitor);
    QFETCH(QString, plan);
    QFETCH(QStringList, boxes);
    PlanFixture fixture;
    fixture.sql = sql;
    fixture.messages = messages;
    // monitorRows parses the "COLUMN=value" pairs, and every column the builder reads is there, so
    // missing values are empty rather than absent.
    fixture.rows = PlanFixture::monitorRows(monitor);
    QStringList shown;
    QCOMPARE(fixture.build(&shown), plan);
    QCOMPARE(shown, boxes);
}

// Checks that one CPI4333 message yields at most 32 hash join entries.
void tst_PlanBuilder::hashJoinReadsAtMost32Entries()
{
    QString message = QStringLiteral("CPI4333");
    // Steps are i % 10, so entries 10, 20 and 30 carry step 0. The 33 entries are named F1 to F33.
    for (int i = 1; i <= 33; ++i)
        message += QStringLiteral(":)") + hashEntry(QString::number(i % 10), QStringLiteral("F%1").arg(i));
    PlanFixture fixture;
    fixture.messages = {message};
    QStringList boxes;
    const QString dump = fixture.build(&boxes);
    // F32 is read and F33 is not, and one TTableScan per entry read gives exactly 32.
    QVERIFY(dump.contains(QStringLiteral("LIBA/F32.F32")));
    QVERIFY(!dump.contains(QStringLiteral("F33")));
    QCOMPARE(dump.count(QStringLiteral("TTableScan")), 32);
}

// Thousands of messages: every block is the join of two files closed by a sort, and
// the blocks are united under one union at the end.
void tst_PlanBuilder::longStream()
{
    // Each block is CPI4327 for A_k, CPI4326 position 2 for B_k, and a code 2 sort. The next
    // block's CPI4327 closes the previous join, so 1500 chains are left for the final union.
    const int blocks = 1500;
    PlanFixture fixture;
    fixture.sql = QStringLiteral("SELECT * FROM T");
    QString expected = QStringLiteral("TSqlPlan SqlStmt=SELECT * FROM T\nTUnion\n");
    // The leading 3018 row is the one that is skipped. After it, each block's 3000, 3001 and 3003
    // rows pair with the scan, the index access and the sort, in that order.
    QStringList monitor{QStringLiteral("QQRID=3018")};
    for (int k = 0; k < blocks; ++k) {
        const QString a = QStringLiteral("A%1").arg(k);
        const QString b = QStringLiteral("B%1").arg(k);
        fixture.messages << scan(QStringLiteral("CPI4327"), a)
                         << indexAccess(QStringLiteral("CPI4326"), b, QStringLiteral("IX") + b,
                                        QStringLiteral("2"))
                         << cpi4325(QStringLiteral("2"));
        // QQRSS=k on the 3003 row shows as NumberRecords=k on both the sort and the join. The
        // index access reports 2 of 20 rows, which is 10.0000.
        monitor << QStringLiteral("QQRID=3000 QQTOTR=10 QQREST=10 QQDSS=Y QQAJN=%1").arg(k)
                << QStringLiteral("QQRID=3001 QQTOTR=20 QQREST=2 QQKP=Y QQAJN=%1").arg(k)
                << QStringLiteral("QQRID=3003 QQRSS=%1").arg(k);
        // Chained arg calls fill the lowest marker left each time: %1 becomes k+1, %2 becomes k,
        // then %3 and %4 become a and b.
        expected += QStringLiteral(
                        "  join %1\n    TSort <CPI4325> NumberRecords=%2\n    TJoin <JOIN> NumberRecords=%2\n"
                        "      join 1 [-,-,%2,-,]\n        TTableScan <CPI4327> Named=LIBA/%3.%3; "
                        "Scan=LIBA/%3.%3; NumberRecords=10; RecordsSelected=10; PercentRows=100.0000; "
                        "DataSpace=on\n      join 2 [-,-,%2,-,]\n        TIndexScan <CPI4326> "
                        "Named=LIBA/%4.%4; Idx=LIBA/IX%4.IX%4; NumberRecords=20; RecordsSelected=2; "
                        "PercentRows=10.0000; KeyFields=K\n")
                        .arg(k + 1).arg(k).arg(a, b);
    }
    fixture.rows = PlanFixture::monitorRows(monitor);
    QStringList boxes;
    QCOMPARE(fixture.build(&boxes), expected);
    // One integrity box covers all 1500 chains, not one box per chain.
    QCOMPARE(boxes, QStringList{integrityBox});
}

// Thousands of chains left when the messages end: the passes take them one at a time,
// each under the next temporary file, or a parallel step applied to the first earlier
// chain that scans its file or dropped when none does.
void tst_PlanBuilder::longStreamsOfLeftOverChains_data()
{
    // The temporary files follow each other with no scan reading them, so each is left as its own
    // chain at the end.
    const int count = 5000;
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("boxes");
    const QString root = QStringLiteral("TSqlPlan SqlStmt=SELECT * FROM T\n");

    QStringList files;
    QString chain = root;
    for (int k = 0; k < count; ++k) {
        // Field 6 of CPI4324 is k % 7, and it shows as Seconds in the dump.
        files << QStringLiteral("CPI4324:)T%1:)QTEMP:)T%1:):)0:)%2").arg(k).arg(k % 7);
        // Each file goes over the one before it, so the dump lists them from T4999 down to T0. The
        // line for T4999 shows Seconds=4999 % 7 = 1.
        chain += QStringLiteral("TTempFile <CPI4324> Named=QTEMP/T%1.T%1; Minutes=0; Seconds=%2\n")
                     .arg(count - 1 - k).arg((count - 1 - k) % 7);
    }
    // Each file is read by the next one: the last file heads the chain.
    QTest::newRow("temporary files that no message reads") << files << chain << QStringList();

    // The box shown once when a parallel step finds no scan to apply to, however many such steps
    // there are.
    const QString smpBox = QStringLiteral(
        "Some of the SMP information could not be displayed in the SQL plan because it was "
        "incomplete or inaccurate.  See messages CPI4330 and CPI4331 in the SQL log tab for "
        "information on SMP.");
    for (const bool oneFile : {false, true}) {
        QStringList parallel;
        for (int k = 0; k < count; ++k) {
            const QString file = oneFile ? QStringLiteral("Z") : QStringLiteral("Z%1").arg(k);
            // Field 4 is R(k+1), field 5 is 4 and field 6 is k+1. These show as ParallelReason,
            // OptTask and Tasks; for k = 0 that is R1, 4 and 1.
            parallel << QStringLiteral("CPI4330:)%1:)LIBA:)%1:)R%2:)4:)%2:)%1:)LIBA:)%1:)TABLE")
                            .arg(file).arg(k + 1);
        }
        // The first stays as the plan; every later one finds no scan and is dropped.
        const QString first = oneFile ? QStringLiteral("Z") : QStringLiteral("Z0");
        QTest::newRow(oneFile ? "parallel steps of one file that apply to nothing"
                              : "parallel steps that apply to nothing")
            << parallel
            << root + QStringLiteral("TPTableScan <CPI4330> Named=LIBA/%1.%1; Scan=LIBA/%1.%1; "
                                     "DataSpace=off; Tasks=1; OptTask=4; ParallelReason=R1\n")
                          .arg(first)
            << QStringList{smpBox};
    }

    // Scans, each followed by a parallel step: for a file no scan reads (every scan is
    // asked and none takes it), or for a file scanned earlier, each file three times:
    // the first replaces the file's scan, the others find no serial scan of it left.
    for (const bool matching : {false, true}) {
        // The data has 2500 scans, and each is followed by one parallel step.
        QStringList messages;
        QStringList chains(count / 2);
        for (int k = 0; k < count / 2; ++k) {
            const QString file = QStringLiteral("A%1").arg(k);
            messages << scan(QStringLiteral("CPI4329"), file);
            chains[k] = QStringLiteral("  join %1\n    TTableScan <CPI4329> Named=LIBA/%2.%2; Scan=LIBA/%2.%2; "
                                       "DataSpace=on\n").arg(k + 1).arg(file);
            // target = k / 3 never exceeds k, so A_target has always been scanned before its
            // parallel step arrives.
            const int target = k / 3;
            // Z_k is never scanned, so every parallel step finds nothing and is dropped.
            const QString parallelFile = matching ? QStringLiteral("A%1").arg(target) : QStringLiteral("Z%1").arg(k);
            messages << QStringLiteral("CPI4330:)%1:)LIBA:)%1:)R%2:)4:)%2:)%1:)LIBA:)%1:)TABLE")
                            .arg(parallelFile).arg(k + 1);
            // Only the first of each group of three (k = 0, 3, 6, ...) replaces A_target's scan,
            // e.g. k = 3 gives A1 Tasks=4 and R4. Steps k = 4 and 5 find no serial scan of A1
            // left. Scans above A833 keep their serial form.
            if (matching && k % 3 == 0)
                chains[target] = QStringLiteral("  join %1\n    TPTableScan <CPI4330> Named=LIBA/%2.%2; "
                                                "Scan=LIBA/%2.%2; DataSpace=off; Tasks=%3; OptTask=4; "
                                                "ParallelReason=R%3\n").arg(target + 1).arg(parallelFile).arg(k + 1);
        }
        QTest::newRow(matching ? "scans, each followed by a parallel step for a file scanned before"
                               : "scans, each followed by a parallel step for another file")
            << messages << root + QStringLiteral("TUnion\n") + chains.join(QString())
            << QStringList{smpBox, integrityBox};
    }
}

// Runs one row of the data above and checks the dump and the boxes.
void tst_PlanBuilder::longStreamsOfLeftOverChains()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, expected);
    QFETCH(QStringList, boxes);
    PlanFixture fixture;
    fixture.sql = QStringLiteral("SELECT * FROM T");
    fixture.messages = messages;
    QStringList shown;
    QCOMPARE(fixture.build(&shown), expected);
    QCOMPARE(shown, boxes);
}

// Each temporary file takes over the join before it and the next join scans it, so
// the joins nest one in another, as deep as a long stream (or a saved plan) goes. The
// passes search the whole nest for the two chains left over and the parallel step.
void tst_PlanBuilder::deeplyNestedJoins()
{
    // Each of the 300000 rounds writes TMP and then joins with a scan of TMP, which nests each
    // join inside the next. Any pass over the plan must therefore handle this depth.
    const int depth = 300000;
    QStringList messages{scan(QStringLiteral("CPI4329"), QStringLiteral("A"))};
    for (int i = 0; i < depth; ++i)
        messages << QStringLiteral("CPI4324:)TMP:)QTEMP:)TMP:):)0:)1")
                 << QStringLiteral("CPI4327:)*N:)QTEMP:)TMP:):):):)TMP:)QTEMP:)TMP");
    // B starts a second chain, and the parallel step for Z, which no scan reads, comes last.
    messages << scan(QStringLiteral("CPI4329"), QStringLiteral("B"))
             << QStringLiteral("CPI4330:)Z:)LIBA:)Z:):):)2:)Z:)LIBA:)Z:)TABLE");
    QStringList boxes;
    PlanContext context;
    // Collects the boxes directly, so no dialog is raised.
    context.showBox = [&boxes](const QString &text) { boxes.append(text); };
    PlanBuilder builder(context);
    const std::unique_ptr<TSqlPlan> plan = builder.BuildPlan(messages);

    // One box is the SMP box and the other comes from uniting the two chains. Only the first is
    // checked by its opening words.
    QCOMPARE(boxes.size(), 2); // the parallel step found no scan of Z; two chains united
    QVERIFY(boxes.first().startsWith(QStringLiteral("Some of the SMP information")));
    QVERIFY(plan && isExactly<TUnion>(plan->Step.get()));
    const auto &chains = static_cast<const TJoin &>(*plan->Step).JoinSteps;
    QCOMPARE(chains.size(), size_t(2));
    QCOMPARE(static_cast<const TTableScan &>(*chains[1]).NamedFile, QStringLiteral("B"));
    int joins = 0;
    const TPlanStep *step = chains[0].get();
    // Walks down the nest in a loop. Each join's first leg must be a table scan over a temporary
    // file, and the step under that file is the next join.
    for (; isExactly<TJoin>(step); ++joins) {
        const TPlanStep *scanned = static_cast<const TJoin &>(*step).JoinSteps.front().get();
        QVERIFY(isExactly<TTableScan>(scanned) && isExactly<TTempFile>(scanned->Step.get()));
        step = scanned->Step->Step.get();
    }
    // The count proves that no level was lost or merged, and the innermost step is the scan of A.
    QCOMPARE(joins, depth);
    QVERIFY(isExactly<TTableScan>(step));
    QCOMPARE(static_cast<const TTableScan &>(*step).NamedFile, QStringLiteral("A"));
}

void tst_PlanBuilder::incompleteMessages_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("monitor");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("box");

    // The closing text shared by every incomplete-messages box.
    const QString ending = QStringLiteral(
        "\nThe plan displayed shows what could be built from them and may not be representative of "
        "the actual query implementation.");
    // Only fields 1 to 3 are given, so the scan has Named but no Scan, and the box names the
    // missing fields 7 to 9. With no SQL the root line has no SqlStmt.
    QTest::newRow("scan without its scanned file")
        << QStringList{QStringLiteral("CPI4329:)T1:)LIBA:)T1")} << QStringList()
        << QStringLiteral("TSqlPlan\nTTableScan <CPI4329> Named=LIBA/T1.T1; DataSpace=on\n")
        << QStringLiteral("Some optimizer messages are incomplete:\nMessage CPI4329 (number 1) lacks "
                          "fields 7 to 9.") + ending;
    // CPF427F needs its field 1, and without it only the root is built.
    QTest::newRow("estimate without its number")
        << QStringList{QStringLiteral("CPF427F")} << QStringList() << QStringLiteral("TSqlPlan\n")
        << QStringLiteral("Some optimizer messages are incomplete:\nMessage CPF427F (number 1) lacks field 1.")
               + ending;
    // The row "3000|5" fills only QQRID and QQTOTR. The scan gets NumberRecords=5, and with QQREST
    // missing a selection is still added. The box lists each column the row lacks, in column order
    // after QQTOTR.
    QTest::newRow("monitor row shorter than its columns")
        << QStringList{QStringLiteral("CPI4329:)T1:)LIBA:)T1:):):):)T1:)LIBA:)T1")}
        << QStringList{QStringLiteral("3018"), QStringLiteral("3000|5")}
        << QStringLiteral("TSqlPlan\nTRecordSelection <CPI4329>\nTTableScan <CPI4329> Named=LIBA/T1.T1; "
                          "Scan=LIBA/T1.T1; NumberRecords=5; DataSpace=off\n")
        << QStringLiteral("Some optimizer messages are incomplete:\nMessage CPI4329 (number 1) lacks the "
                          "monitor columns QQREST, QQEPT, QQRCOD, QQDSS, QQC22, QQC23, QQAJN, QQC21.")
               + ending;
    // Twelve bare CPI4325 messages each lack field 4.
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("CPI4325");
    QString manyBox = QStringLiteral("Some optimizer messages are incomplete:");
    // Only the first 10 are listed in the box; the rest are counted in the "... and 2 more." line.
    for (int i = 1; i <= 10; ++i)
        manyBox += QStringLiteral("\nMessage CPI4325 (number %1) lacks field 4.").arg(i);
    QTest::newRow("many incomplete messages: one box")
        << many << QStringList() << QStringLiteral("TSqlPlan\n")
        << manyBox + QStringLiteral("\n... and 2 more.") + ending;
}

void tst_PlanBuilder::incompleteMessages()
{
    QFETCH(QStringList, messages);
    QFETCH(QStringList, monitor);
    QFETCH(QString, plan);
    QFETCH(QString, box);
    // The rows are built by hand, splitting on '|', so a row can be shorter than the columns;
    // monitorRows would fill every column.
    MonitorRows rows(QStringList{QStringLiteral("QQRID"), QStringLiteral("QQTOTR"), QStringLiteral("QQREST"),
                                 QStringLiteral("QQEPT"), QStringLiteral("QQRCOD"), QStringLiteral("QQDSS"),
                                 QStringLiteral("QQC22"), QStringLiteral("QQC23"), QStringLiteral("QQAJN"),
                                 QStringLiteral("QQC21")});
    for (const QString &row : monitor)
        rows.addRow(row.split(QLatin1Char('|')));
    QStringList boxes;
    PlanContext context;
    context.showBox = [&boxes](const QString &text) { boxes.append(text); };
    // The rows are given by address and must stay alive while BuildPlan reads them.
    PlanBuilder builder(context, &rows);
    QCOMPARE(PlanDump::dump(builder.BuildPlan(messages).get()), plan);
    QCOMPARE(boxes, QStringList{box});
}

// With no showBox in the context, the box must reach the Dialogs responder, and builder.boxes()
// must record the same text.
void tst_PlanBuilder::boxesGoThroughDialogs()
{
    QStringList answered;
    // The responder answers every box with Ok, so the test never waits on a dialog.
    Dialogs::setResponder([&answered](const Dialogs::Box &box) {
        answered.append(box.text);
        return Dialogs::Ok;
    });
    PlanContext context; // no showBox of its own
    PlanBuilder builder(context);
    // An empty position raises one box, the substitution-text box.
    builder.BuildPlan({indexAccess(QStringLiteral("CPI4326"), QStringLiteral("T2"), QStringLiteral("IX2"), {})});
    // Clears the responder before answered goes out of scope, so no later box calls a lambda
    // holding a reference to it.
    Dialogs::setResponder({});
    QCOMPARE(answered, builder.boxes());
    QCOMPARE(answered.size(), 1);
}

// The run's elapsed time arrives before the build; a saved estimate in the messages
// replaces it.
void tst_PlanBuilder::runEstimateBeforeBuild()
{
    // showBox does nothing, so no box reaches Dialogs during this test.
    PlanContext context;
    context.estimate = false;
    context.showBox = [](const QString &) {};
    PlanBuilder builder(context);
    // Field 1 is seconds: 3725 = 3600 + 120 + 5, which gives 1 hours, 2 minutes, 5 seconds.
    builder.CPF427F(QStringLiteral("CPF427F:)3725"));
    QCOMPARE(builder.OverallTime(), QStringLiteral("1 hours, 2 minutes, 5 seconds"));
    // The CPF427F inside the messages replaces the earlier time: 61 seconds gives 0 hours, 1
    // minutes, 1 seconds.
    builder.BuildPlan({QStringLiteral("CPF427F:)61")});
    QCOMPARE(builder.OverallTime(), QStringLiteral("0 hours, 1 minutes, 1 seconds"));
}

// Runs the slots without an application object. The moc include supplies the meta-object code for
// a Q_OBJECT class defined in this .cpp.
QTEST_APPLESS_MAIN(tst_PlanBuilder)
#include "tst_PlanBuilder.moc"
