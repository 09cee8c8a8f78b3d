// The plan model: the values every kind's constructor fixes, kind tests, and freeing.

#include "explain/model/TIndexAccess.h"
#include "explain/model/TIndexBuild.h"
#include "explain/model/TJoin.h"
#include "explain/model/TRecordSelection.h"
#include "explain/model/TSort.h"
#include "explain/model/TSqlPlan.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "explain/model/TTempResults.h"

#include <QtTest>

#include <functional>

using StepFactory = std::function<StepPtr()>;
// Registering the factory type lets it be a QTest data column; each row keeps a factory rather
// than a built step, so kinds() can build one step with show time off and a second, fresh one with
// it on.
Q_DECLARE_METATYPE(StepFactory)

namespace {
// Wraps the construction of any default-constructible kind in a StepFactory; each call of the
// factory builds a new step owned by the returned StepPtr.
template<class T>
StepFactory make()
{
    return [] { return StepPtr(std::make_unique<T>()); };
}
} // namespace

// Checks what each step kind's constructor sets, how the kind tests follow inheritance, when the
// show-time flag takes effect, and that a very deep plan can be freed.
class tst_PlanModel : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void kindTests();
    void showTimeAppliesToNewSteps();
    void longChainIsFreed();
};

// Each row tag must be the exact class name, because kinds() compares it with className(); width
// and height give the hint rectangle with show time off, tallHeight its bottom with show time on,
// and descStart only a prefix of the description.
void tst_PlanModel::kinds_data()
{
    QTest::addColumn<StepFactory>("factory");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tallHeight");
    QTest::addColumn<QString>("descStart");

    auto row = [](const char *name, StepFactory factory, const char *operation, int icon, int width,
                  int height, int tall, const char *descStart) {
        QTest::newRow(name) << factory << QString::fromLatin1(operation) << icon << width << height
                            << tall << QString::fromLatin1(descStart);
    };
    row("TSqlPlan", make<TSqlPlan>(), "SELECT", 0, 300, 80, 80, "Retrieves rows");
    row("TRecordSelection", make<TRecordSelection>(), "Selection filter", 1, 300, 80, 80, "Determines if");
    // Worked example: a table scan hints 400 by 220, and 240 tall once show time is on; kinds such
    // as TSqlPlan keep 80 either way, so the extra height differs by kind.
    row("TTableScan", make<TTableScan>(), "Table scan", 2, 400, 220, 240, "Reads all of the records from the source table.  This");
    row("TPTableScan", make<TPTableScan>(), "Parallel pre-fetch", 3, 400, 240, 260, "Reads all of the records from the source table using multiple");
    row("TIndexBuild", make<TIndexBuild>(), "Temporary index build", 4, 400, 200, 200, "Provides ordered");
    row("TIndexSeek", make<TIndexSeek>(), "Key row selection", 5, 400, 200, 220, "Locates a row");
    row("TIndexOnlySeek", make<TIndexOnlySeek>(), "Index only selection", 6, 400, 200, 220, "Locates a column value or set of column values based");
    row("TGroupBy", make<TGroupBy>(), "Group by", 7, 300, 190, 190, "Performs necessary");
    row("TIndexScan", make<TIndexScan>(), "Key row positioning", 8, 400, 200, 220, "Returns a row");
    row("TSort", make<TSort>(), "Sort", 9, 300, 190, 190, "Sort resulting rows to macth");
    row("THashGroupBy", make<THashGroupBy>(), "Hash group by", 10, 300, 190, 190, "Performs necessary");
    row("TDistinct", make<TDistinct>(), "Distinct row selection", 11, 300, 190, 190, "Omit duplicate");
    row("TJoin", make<TJoin>(), "Join", 12, 300, 80, 80, "Join several tables");
    row("THashJoin", make<THashJoin>(), "Hash join", 13, 300, 80, 80, "Join several tables");
    row("TBitmapTableScan", make<TBitmapTableScan>(), "Skip sequential scan", 14, 400, 240, 260, "Reads all of the records from the source table using a bitmap");
    row("TIndexOnlyScan", make<TIndexOnlyScan>(), "Index only positioning", 15, 400, 200, 220, "Locates a column value or set of column values ordered");
    row("TBitmapScan", make<TBitmapScan>(), "Bitmap row positioning", 16, 400, 220, 240, "Returns a row");
    row("TBitmapSeek", make<TBitmapSeek>(), "Bitmap row selection", 17, 400, 220, 240, "Locates a row");
    row("TBitmapOnlySeek", make<TBitmapOnlySeek>(), "Bitmap only selection", 18, 400, 220, 240, "Locates a column value or set of column values based");
    row("TBitmapOnlyScan", make<TBitmapOnlyScan>(), "Bitmap only positioning", 19, 400, 220, 240, "Locates a column value or set of column values ordered");
    row("TUnion", make<TUnion>(), "Union", 20, 300, 80, 80, "Combine the results");
    // The three temporary kinds share icon 22, so the icon alone does not tell them apart; the
    // class name check does.
    row("TTempFile", make<TTempFile>(), "Temporary file build", 22, 300, 130, 130, "Create a temporary file");
    row("TSharedTempFile", make<TSharedTempFile>(), "Shared temporary file", 22, 300, 130, 130, "Access a temporary file");
    row("TTempResults", make<TTempResults>(), "Temporary results", 22, 300, 130, 130, "Create an intermediate copy");
    row("TUnknownRelationship", make<TUnknownRelationship>(), "Unknown relationship", 23, 300, 60, 60, "The relationship");
    row("TPBitmapTableScan", make<TPBitmapTableScan>(), "Skip sequential scan (parallel)", 24, 400, 240, 260, "Reads all of the records from the source table using a bitmap");
    row("TEviScan", make<TEviScan>(), "EVI load", 25, 400, 180, 180, "Access an encoded vector index for bitmap generation.");
    row("TBitmapPrep", make<TBitmapPrep>(), "Bitmap processing", 26, 300, 80, 80, "Create a bitmap");
    row("TPEviScan", make<TPEviScan>(), "Parallel EVI load", 27, 400, 180, 180, "Access an encoded vector index for bitmap generation using");
    row("TPIndexOnlySeek", make<TPIndexOnlySeek>(), "Index only selection (parallel)", 31, 400, 200, 220, "Locates a column value or set of column values based on a key field value using");
    row("TPIndexOnlyScan", make<TPIndexOnlyScan>(), "Index only positioning (parallel)", 32, 400, 200, 220, "Locates a column value or set of column values ordered by a key field using");
}

void tst_PlanModel::kinds()
{
    QFETCH(StepFactory, factory);
    QFETCH(QString, operation);
    QFETCH(int, icon);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, tallHeight);
    QFETCH(QString, descStart);

    // The show-time flag is static and shared by every step, so it is set to a known value before
    // any step is built.
    TPlanStep::setShowTime(false);
    const StepPtr step = factory();
    // currentDataTag() is the row name from kinds_data, so a renamed row or class fails here.
    QCOMPARE(QString::fromLatin1(step->className()), QString::fromLatin1(QTest::currentDataTag()));
    QCOMPARE(step->Operation(), operation);
    QCOMPARE(step->Icon(), icon);
    // On failure the full description is printed, since only its start is compared.
    QVERIFY2(step->Desc().view().startsWith(descStart), qPrintable(step->Desc().toString()));
    QCOMPARE(step->Color, Qt::black);
    // A new step owns neither an auxiliary plan nor a step below it.
    QVERIFY(!step->AuxPlan && !step->Step);
    // The hint rectangle always starts at the origin, so its right and bottom are the width and
    // height.
    QCOMPARE(step->HintSize().left(), 0);
    QCOMPARE(step->HintSize().top(), 0);
    QCOMPARE(step->HintSize().right(), width);
    QCOMPARE(step->HintSize().bottom(), height);

    // The flag is read when a step is built, so a new step is needed to see the taller hint; the
    // flag is put back to false so later tests start from it.
    TPlanStep::setShowTime(true);
    QCOMPARE(factory()->HintSize().bottom(), tallHeight);
    TPlanStep::setShowTime(false);
}

// isA accepts the kind and every kind derived from it, while isExactly accepts only the kind
// itself; a parallel bitmap scan derives from the bitmap scan and the table scan, but not from the
// parallel table scan.
void tst_PlanModel::kindTests()
{
    const TPBitmapTableScan parallelBitmap;
    QVERIFY(isA<TTableScan>(&parallelBitmap));
    QVERIFY(isA<TBitmapTableScan>(&parallelBitmap));
    QVERIFY(!isA<TPTableScan>(&parallelBitmap));
    const THashJoin hashJoin;
    QVERIFY(isA<TJoin>(&hashJoin));
    QVERIFY(!isExactly<TJoin>(&hashJoin));
    const TJoin join;
    QVERIFY(isExactly<TJoin>(&join));
    const TSharedTempFile shared;
    QVERIFY(isA<TTempFile>(&shared) && !isExactly<TTempFile>(&shared));
}

// Changing the flag does not alter a step already built: before keeps 220 while after, built with
// show time on, is 240.
void tst_PlanModel::showTimeAppliesToNewSteps()
{
    TPlanStep::setShowTime(false);
    const TTableScan before;
    TPlanStep::setShowTime(true);
    const TTableScan after;
    TPlanStep::setShowTime(false);
    QCOMPARE(before.HintSize().bottom(), 220);
    QCOMPARE(after.HintSize().bottom(), 240);
}

// A plan owns everything below it; a chain far longer than the stack allows for
// recursion is still freed.
void tst_PlanModel::longChainIsFreed()
{
    auto root = std::make_unique<TSqlPlan>();
    // tail does not own anything; each new join is moved into tail->Step, so tail must be read
    // back from Step afterwards, since join is empty once moved.
    TPlanStep *tail = root.get();
    for (int i = 0; i < 200000; ++i) {
        auto join = std::make_unique<TJoin>();
        join->JoinSteps.push_back(std::make_unique<TTableScan>());
        join->AuxPlan = std::make_unique<TBitmapPrep>();
        tail->Step = std::move(join);
        tail = tail->Step.get();
    }
    // Freeing the root must free all 200000 joins, their joined scans and their auxiliary plans;
    // the test passes if this returns.
    root.reset();
}

// No application object is created, since these steps are built and freed without one.
QTEST_APPLESS_MAIN(tst_PlanModel)
#include "tst_PlanModel.moc"
