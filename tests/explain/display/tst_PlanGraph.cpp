/*
 * Checks how PlanLayout places the pictures of a plan, and the hint texts PlanHintText derives
 * from plan steps and optimizer messages. Plans are assembled by hand: append hangs a new step
 * under another step's Step, and joinTo adds a chain to a join's JoinSteps. placed then renders
 * the layout's pictures as text rows relative to a top band, so each test compares one string
 * list. In these expectations a picture and its arrow sit 64 apart along x and bands sit 80 apart.
 * The hint tests compare label|value|unit lines, join tables and the index lists parsed from
 * message texts.
 */
#include "explain/display/PlanHintText.h"
#include "explain/display/PlanLayout.h"
#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TJoin.h"
#include "explain/model/TSort.h"
#include "explain/model/TSqlPlan.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"

#include <QtTest>

namespace {

using Kind = PlanPicture::Kind;

// "Step x row" / "Arrow x row" / "Plus x row" / "JoinArrow x row->joinRow i/n", each
// row counted from the chain's first band.
QStringList placed(const PlanLayout &layout, int top)
{
    // Pictures are listed in the order the layout stores them, so each expected list also fixes
    // the order of placement.
    QStringList lines;
    for (const PlanPicture &p : layout.pictures()) {
        // Subtracting top makes rows relative, so a layout started at y 30 still expects its first
        // band as row 0.
        const QString row = QString::number(p.row - top);
        switch (p.kind) {
        case Kind::Step:
            // Step lines use the step's className, so the expectations name model classes such as
            // TSort.
            lines << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(p.step->className())).arg(p.x).arg(row);
            break;
        case Kind::Arrow:
            lines << QStringLiteral("Arrow %1 %2").arg(p.x).arg(row);
            break;
        case Kind::Plus:
            lines << QStringLiteral("Plus %1 %2").arg(p.x).arg(row);
            break;
        case Kind::JoinArrow:
            // A JoinArrow adds its target band (joinRow, also relative to top) and index/count, so
            // "1/3" is the first of three chains.
            lines << QStringLiteral("JoinArrow %1 %2->%3 %4/%5").arg(p.x).arg(row).arg(p.joinRow - top).arg(p.index).arg(p.count);
            break;
        }
    }
    return lines;
}

// Assigning to Step destroys any step already hung there. The static_cast is sound because the
// object was just made as T, and returning it typed lets calls nest, as in
// append<TTableScan>(append<TSort>(&plan)).
template<class T>
T *append(TPlanStep *step)
{
    step->Step = std::make_unique<T>();
    return static_cast<T *>(step->Step.get());
}

// Each call appends at the back, so call order fixes chain order, starting from index 1.
template<class T>
T *joinTo(TJoin *join)
{
    join->JoinSteps.push_back(std::make_unique<T>());
    return static_cast<T *>(join->JoinSteps.back().get());
}

} // namespace

class tst_PlanGraph : public QObject
{
    Q_OBJECT

private slots:
    void chainRunsLeftToRight();
    void joinSitsOnTheMiddleBand();
    void auxiliaryChainAndTheRestOneBandLower();
    void deeplyNestedJoins();
    void hintFacts_data();
    void hintFacts();
    void joinHintTable();
    void indexesConsidered();
};

void tst_PlanGraph::chainRunsLeftToRight()
{
    TSqlPlan plan;
    append<TTableScan>(append<TSort>(&plan));
    PlanLayout layout;
    int y = 30;
    layout.ShowSubPlan(&plan, 10, y);
    // Picture and arrow alternate 64 apart from the starting x of 10: 10, 74, 138, 202, 266, all
    // on the starting band.
    QCOMPARE(placed(layout, 30),
             (QStringList{"TSqlPlan 10 0", "Arrow 74 0", "TSort 138 0", "Arrow 202 0", "TTableScan 266 0"}));
    // The last picture's x plus its 64 width plus a further 10: 266 + 64 + 10 = 340.
    QCOMPARE(layout.ActualWidth, 266 + 64 + 10);
    // A single band, so the height is the starting y plus one picture: 30 + 64 = 94.
    QCOMPARE(layout.ActualHeight, 30 + 64);
}

void tst_PlanGraph::joinSitsOnTheMiddleBand()
{
    TSqlPlan plan;
    auto *join = append<TJoin>(&plan);
    joinTo<TTableScan>(join);
    joinTo<TIndexScan>(join);
    joinTo<TTableScan>(join);
    PlanLayout layout;
    int y = 0;
    // Three chains give three levels, one band each.
    QCOMPARE(layout.SubPlanLevels(&plan), 3);
    layout.ShowSubPlan(&plan, 10, y);
    // The join sits on the middle band (80), with its chains on 0, 80 and 160. The middle chain,
    // on the join's own band, gets a plain Arrow; the first and third get JoinArrows labelled 1/3
    // and 3/3.
    QCOMPARE(placed(layout, 0),
             (QStringList{"TSqlPlan 10 80", "Arrow 74 80", "TJoin 138 80", "JoinArrow 202 80->0 1/3", "TTableScan 266 0",
                          "Arrow 202 80", "TIndexScan 266 80", "JoinArrow 202 80->160 3/3", "TTableScan 266 160"}));
    // y is passed by reference and comes back as the lowest band used, here 160 for the third
    // chain.
    QCOMPARE(y, 160);
    QCOMPARE(layout.ActualHeight, 160 + 64);
}

void tst_PlanGraph::auxiliaryChainAndTheRestOneBandLower()
{
    TSqlPlan plan;
    auto *bitmap = append<TBitmapTableScan>(&plan);
    // The aux plan is a TBitmapPrep with two chains of its own, and the bitmap scan also keeps its
    // normal successor.
    bitmap->AuxPlan = std::make_unique<TBitmapPrep>();
    auto *prep = static_cast<TJoin *>(bitmap->AuxPlan.get());
    joinTo<TEviScan>(prep);
    joinTo<TIndexOnlyScan>(prep);
    append<TTableScan>(bitmap);
    PlanLayout layout;
    int y = 0;
    QCOMPARE(layout.SubPlanLevels(&plan), 3);
    layout.ShowSubPlan(&plan, 10, y);
    // A Plus sits 40 right of the bitmap scan. The prep sits on row 40, between its chains on rows
    // 0 and 80. The bitmap scan's own successor drops to band 160 and is reached by a JoinArrow
    // from row 80.
    QCOMPARE(placed(layout, 0),
             (QStringList{"TSqlPlan 10 80", "Arrow 74 80", "TBitmapTableScan 138 80", "Plus 178 80",
                          "TBitmapPrep 218 40", "JoinArrow 282 40->0 1/2", "TEviScan 346 0",
                          "JoinArrow 282 40->80 2/2", "TIndexOnlyScan 346 80", "JoinArrow 218 80->160 8/8",
                          "TTableScan 282 160"}));
}

// Joins nested as a long stream nests them (each temporary file over the join before
// it): every join takes the nest and one scan, so each adds a band.
void tst_PlanGraph::deeplyNestedJoins()
{
    // Large enough that the band, level and picture counts below all scale with depth.
    const int depth = 150000;
    TSqlPlan plan;
    TPlanStep *above = &plan;
    for (int i = 0; i < depth; ++i) {
        auto *join = append<TJoin>(above);
        auto *scan = joinTo<TTableScan>(join);
        joinTo<TTableScan>(join);
        // The next join hangs under a temporary file below this join's first scan, so each join
        // sits inside the previous join's first chain.
        above = append<TTempFile>(scan);
    }
    append<TTableScan>(above);
    PlanLayout layout;
    int y = 0;
    QCOMPARE(layout.SubPlanLevels(&plan), depth + 1);
    layout.ShowSubPlan(&plan, 10, y);
    // With one band per level below the top, y ends at depth bands.
    QCOMPARE(y, depth * PlanLayout::Band);
    QCOMPARE(layout.ActualHeight, y + PlanLayout::Picture);
    // Root and arrow; join, its arrow, scan, arrow, temporary file, arrow, and the other
    // chain's arrow and scan at each level; the bottom scan.
    QCOMPARE(layout.pictures().size(), size_t(2 + 8 * depth + 1));
    const PlanPicture &last = layout.pictures().back();
    QVERIFY(isExactly<TTableScan>(last.step));
    QCOMPARE(last.row, y); // the outermost join's other chain, below the nest's bands
    // The root and the outermost join each take one picture plus one arrow, 128 along x: 10 + 128
    // + 128 = 266, the same x a join's chains take in joinSitsOnTheMiddleBand.
    QCOMPARE(last.x, 10 + 128 + 128);
}

void tst_PlanGraph::hintFacts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("showTime");
    QTest::addColumn<QStringList>("lines");
    // Each row gives the step kind, the showTime flag, and the expected lines as label|value|unit,
    // where the trailing bar is dropped if the unit is empty.
    QTest::newRow("table scan without times")
        << "scan" << false
        << QStringList{"Physical file:|LIB/F.M", "Table in query:|LIB/T.T", "Est % rows returned:|25.0000",
                       "Estimated rows in table:|1000", "Estimated rows selected:|250",
                       "Reason for scan:|Needed index not found"};
    // The same scan with showTime adds the time in two lines: minutes, then a label-less seconds
    // line.
    QTest::newRow("table scan with times")
        << "scan" << true
        << QStringList{"Physical file:|LIB/F.M", "Table in query:|LIB/T.T", "Est % rows returned:|25.0000",
                       "Estimated rows in table:|1000", "Estimated rows selected:|250",
                       "Reason for scan:|Needed index not found", "Estimated time:|2|minutes", "|5.50|seconds"};
    // The Minutes set on this step do not appear without showTime. An IdxFile of "*N" reads as a
    // temporary index with unknown key fields.
    QTest::newRow("temporary index access")
        << "access" << false
        << QStringList{"Key fields:|Unknown", "Index:|Temporary", "Table in query:|LIB/T.T"};
    QTest::newRow("index build always shows its time")
        << "build" << false
        << QStringList{"Key fields:|A ASCEND", "Created from file:|LIB/F.F", "Estimated rows in index:|500",
                       "Time to build:|0|minutes", "|2|seconds", "Sort sequence:|Hexadecimal ordering"};
    // The sort's lines come out in a fixed order with the time second, even without showTime.
    QTest::newRow("sort always shows its time")
        << "sort" << false
        << QStringList{"Number of records:|12", "Estimated time:|1|minutes", "|30.00|seconds",
                       "Internal buffer size:|16", "External buffer size:|32", "Work space size:|64",
                       "Share of pool:|10", "Pool number:|2"};
}

void tst_PlanGraph::hintFacts()
{
    QFETCH(QString, kind);
    QFETCH(bool, showTime);
    QFETCH(QStringList, lines);
    std::unique_ptr<TPlanStep> step;
    if (kind == QLatin1String("scan")) {
        auto scan = std::make_unique<TTableScan>();
        scan->ScanLib = "LIB", scan->ScanFile = "F", scan->ScanMbr = "M";
        scan->NamedLib = "LIB", scan->NamedFile = "T", scan->NamedMbr = "T";
        scan->NumberRecords = "1000", scan->RecordsSelected = "250", scan->PercentRows = "25.0000";
        scan->Reason = "T2", scan->Minutes = "2", scan->Seconds = "5.50";
        step = std::move(scan);
    } else if (kind == QLatin1String("access")) {
        auto access = std::make_unique<TIndexSeek>();
        access->IdxFile = "*N", access->NamedLib = "LIB", access->NamedFile = "T", access->NamedMbr = "T";
        access->Minutes = "1";
        step = std::move(access);
    } else if (kind == QLatin1String("build")) {
        auto build = std::make_unique<TIndexBuild>();
        build->KeyFields = "A ASCEND", build->ScanLib = "LIB", build->ScanFile = "F", build->ScanMbr = "F";
        build->NumberRecords = "500", build->SortLib = "*N", build->Minutes = "0", build->Seconds = "2";
        step = std::move(build);
    } else {
        auto sort = std::make_unique<TSort>();
        sort->NumberRecords = "12", sort->Minutes = "1", sort->Seconds = "30.00", sort->IntBufSize = "16";
        sort->ExtBufSize = "32", sort->SizeOfSpace = "64", sort->PoolSize = "10", sort->PoolNum = "2";
        step = std::move(sort);
    }
    // Copied before the hint is built, so the compare after it shows that facts() leaves the step
    // as it was.
    const QString minutes = step->Minutes;
    QStringList shown;
    for (const PlanHintText::Line &line : PlanHintText::facts(*step, showTime))
        shown << QStringList{line.label, line.value, line.unit}.join(u'|').chopped(line.unit.isEmpty() ? 1 : 0);
    QCOMPARE(shown, lines);
    QCOMPARE(step->Minutes, minutes); // the hint changes nothing in the plan
}

void tst_PlanGraph::joinHintTable()
{
    TJoin join;
    join.NumberRecords = "9500";
    join.JoinInfo = {u"No,Inner,10000,-,"_pt, u"No,Left-outer,9500,-,"_pt};
    // Each comma-separated JoinInfo entry becomes one row, numbered from 1; the empty field after
    // the trailing comma does not appear.
    QCOMPARE(PlanHintText::joinTable(join),
             (QList<QStringList>{{"1", "No", "Inner", "10000", "-"}, {"2", "No", "Left-outer", "9500", "-"}}));
    // A join's first fact is its NumberRecords value.
    QCOMPARE(PlanHintText::facts(join, false).first().value, QStringLiteral("9500"));
    // A default hash join has no JoinInfo, so its table is empty; TUnion has no facts at all.
    QVERIFY(PlanHintText::joinTable(THashJoin()).isEmpty());
    QVERIFY(!PlanHintText::hasFacts(TUnion()));
}

void tst_PlanGraph::indexesConsidered()
{
    // Only the CPI432C and CPI432A messages produce entries; the CPI4329 message yields none. Each
    // index list is "name  reason" pairs separated by commas.
    const QStringList messages{"CPI4329:)T1:)LIB:)T1", "CPI432C:)T2:)LIB:):):):):):):):):)IX2  4, IX9  42, IX3  0",
                               "CPI432A:)T3:)LIB:):):):):):):):):)IX4  17"};
    const auto files = PlanHintText::indexesConsidered(messages);
    QCOMPARE(files.size(), 2);
    // The file name joins the library field and the table field with a slash, so "LIB" and "T2"
    // give "LIB/T2".
    QCOMPARE(files.at(0).file, QStringLiteral("LIB/T2"));
    using Entry = std::pair<QString, QString>;
    // Reason 0 and reason 4 have texts of their own, while reason 42 falls back to "Reason 42".
    QCOMPARE(files.at(0).indexes,
             (QList<Entry>{{"IX2", "The cost of using this index is higher than the alternative choosen."},
                           {"IX9", "Reason 42"},
                           {"IX3", "This index was selected."}}));
    QVERIFY(!files.at(0).timedOut);
    // In this test the CPI432A entry is marked as timed out and the CPI432C entry is not.
    QVERIFY(files.at(1).timedOut);
    // Reasons 19 and 8 share a single text.
    QCOMPARE(PlanHintText::reasonText("19"), PlanHintText::reasonText("8"));

    // A table with a great many indexes (or a saved plan that says so): every one is
    // listed, an empty entry ends the list.
    QString many;
    for (int i = 0; i < 20000; ++i)
        many += QStringLiteral("IX%1  %2, ").arg(i).arg(i % 25);
    const auto crowded = PlanHintText::indexesConsidered(
        {"CPI432C:)T4:)LIB:):):):):):):):):)" + many + ", IXAFTER  0"});
    QCOMPARE(crowded.size(), 1);
    QCOMPARE(crowded.at(0).indexes.size(), 20000);
    QCOMPARE(crowded.at(0).indexes.last(), Entry("IX19999", "Reason 24"));
}

QTEST_MAIN(tst_PlanGraph)
#include "tst_PlanGraph.moc"
