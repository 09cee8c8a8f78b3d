// The resolution passes and their searches, on hand-built chains where no message
// stream reaches a case.

#include "explain/model/TIndexAccess.h"
#include "explain/model/TJoin.h"
#include "explain/model/TSort.h"
#include "explain/model/TTableScan.h"
#include "explain/model/TTempFile.h"
#include "explain/resolve/PlanResolver.h"
#include "explain/resolve/PlanSearch.h"
#include "tests/explain/PlanDump.h"

#include <QtTest>

namespace {
// Sets the named and the scanned file to the same name and both libraries to LIBA, which the dumps
// below show as Named=LIBA/T1.; Scan=LIBA/T1.
std::unique_ptr<TTableScan> tableScan(const QString &file)
{
    auto scan = std::make_unique<TTableScan>();
    scan->NamedFile = scan->ScanFile = file;
    scan->NamedLib = scan->ScanLib = QStringLiteral("LIBA");
    return scan;
}

// Works for any kind with named and index fields; the index name is used as both file and member,
// which a dump shows as Idx=LIBA/IX.IX.
template<class T>
std::unique_ptr<T> indexStep(const QString &file, const QString &index)
{
    auto step = std::make_unique<T>();
    step->NamedFile = file;
    step->NamedLib = QStringLiteral("LIBA");
    step->IdxFile = step->IdxMbr = index;
    step->IdxLib = QStringLiteral("LIBA");
    return step;
}

// Members are built in declaration order, so the context exists before the state that is given it,
// and the state before the resolver that is given it; reordering them would hand over unbuilt
// objects.
struct Resolution
{
    PlanContext context;
    PlanBuildState state{context, nullptr};
    PlanResolver resolver{state};
};
} // namespace

class tst_PlanResolver : public QObject
{
    Q_OBJECT

private slots:
    void patternTest_data();
    void patternTest();
    void joinType_data();
    void joinType();
    void expectedSubPlans_data();
    void expectedSubPlans();
    void findFileFollowsMatchesToTheEnd();
    void findFileAfterAStep();
    void findStepDoesNotEnterAMatchingJoin();
    void findEndsGivesWhatEachSearchGives_data();
    void findEndsGivesWhatEachSearchGives();
    void changedChainsAreSearchedAgain();
    void aChainTakenIntoAHashJoinIsSearchedThere_data();
    void aChainTakenIntoAHashJoinIsSearchedThere();
    void groupByIsLiftedAboveTheJoin();
    void resolvingWithoutJoinedChains();
    void parallelEviOutsideBitmapIsNotApplied();
    void parallelIndexOnlyReplacesIndexOnlySeek();
    void parallelReplacementsKeepTheAccessFacts();
};

// A lone star matches any value; blanks around the value are dropped before comparing; a pattern
// ending in a star matches values that start with the rest, case-sensitively, so *QUE fails
// against *QUERY* for being too short.
void tst_PlanResolver::patternTest_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star") << "anything" << "*" << true;
    QTest::newRow("equal once trimmed") << " T1 " << "T1" << true;
    QTest::newRow("prefix") << "*QUERY0001" << "*QUERY*" << true;
    QTest::newRow("prefix longer than value") << "*QUE" << "*QUERY*" << false;
    QTest::newRow("prefix is case-sensitive") << "*query01" << "*QUERY*" << false;
    QTest::newRow("different") << "T1" << "T2" << false;
}

void tst_PlanResolver::patternTest()
{
    QFETCH(QString, value);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(PlanSearch::patternMatches(value, pattern), matches);
}

// Codes map to display text; NL and HJ both give No, an empty code gives a dash, and an unknown
// code comes back unchanged.
void tst_PlanResolver::joinType_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "" << "-";
    QTest::newRow("NL") << "NL" << "No";
    QTest::newRow("MF") << "MF" << "Yes";
    QTest::newRow("HJ") << "HJ" << "No";
    QTest::newRow("IN") << "IN" << "Inner";
    QTest::newRow("PO") << "PO" << "Left-outer";
    QTest::newRow("EX") << "EX" << "Exception";
    QTest::newRow("CP") << "CP" << "Cartesian";
    QTest::newRow("unknown code is shown as it is") << "ZZ" << "ZZ";
}

void tst_PlanResolver::joinType()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(PlanResolver::JoinType(code), text);
}

// Each row expects one more sub-plan than the times UNION appears in the text, with no regard to
// words or literals: UNIONS and 'union' each count once, and two unions give 3.
void tst_PlanResolver::expectedSubPlans_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("expected");
    QTest::newRow("no union") << "SELECT * FROM T" << 1;
    QTest::newRow("one union, lower case") << "select a from t union select a from u" << 2;
    QTest::newRow("union all twice") << "SELECT 1 UNION ALL SELECT 2 UNION SELECT 3" << 3;
    QTest::newRow("inside a name") << "SELECT * FROM UNIONS" << 2;
    QTest::newRow("inside a literal") << "SELECT 'union' FROM T" << 2;
}

void tst_PlanResolver::expectedSubPlans()
{
    QFETCH(QString, statement);
    QFETCH(int, expected);
    // The statement is upper-cased first, which is what lets the lower-case row find its union.
    QCOMPARE(PlanResolver::expectedSubPlans(statement.toUpper()), expected);
}

// FindFile takes the first step, six patterns of which the second is the file, the ToEnd flag and
// a step to search after.
void tst_PlanResolver::findFileFollowsMatchesToTheEnd()
{
    // T1 -> T1 -> T2: with ToEnd the last T1 has a non-matching step below: none.
    auto top = tableScan(QStringLiteral("T1"));
    top->Step = tableScan(QStringLiteral("T1"));
    TPlanStep *second = top->Step.get();
    const QString any = QStringLiteral("*");
    // Without ToEnd the first matching step, here the top, is the result.
    QCOMPARE(PlanSearch::FindFile(top.get(), any, QStringLiteral("T1"), any, any, any, any, false, nullptr),
             top.get());
    // With ToEnd the search follows matching steps downwards and gives the last one while nothing
    // follows it.
    QCOMPARE(PlanSearch::FindFile(top.get(), any, QStringLiteral("T1"), any, any, any, any, true, nullptr),
             second);
    second->Step = tableScan(QStringLiteral("T2"));
    // Once a T2 step sits below the last T1, the ToEnd search finds no end and gives null.
    QCOMPARE(PlanSearch::FindFile(top.get(), any, QStringLiteral("T1"), any, any, any, any, true, nullptr),
             nullptr);
}

// The last argument makes the search begin below that step: after the top it finds the index scan,
// which also names T1; after that scan nothing is left, so the result is null.
void tst_PlanResolver::findFileAfterAStep()
{
    auto top = tableScan(QStringLiteral("T1"));
    top->Step = indexStep<TIndexScan>(QStringLiteral("T1"), QStringLiteral("IX"));
    TPlanStep *below = top->Step.get();
    const QString any = QStringLiteral("*");
    QCOMPARE(PlanSearch::FindFile(top.get(), any, QStringLiteral("T1"), any, any, any, any, false, top.get()),
             below);
    QCOMPARE(PlanSearch::FindFile(top.get(), any, QStringLiteral("T1"), any, any, any, any, false, below),
             nullptr);
}

// Kind names are compared without regard to case, and a step that matches is returned without
// looking into its joined chains; a hash join is not exactly a join, so the search enters its
// chains and returns the inner join.
void tst_PlanResolver::findStepDoesNotEnterAMatchingJoin()
{
    auto join = std::make_unique<TJoin>();
    join->JoinSteps.push_back(std::make_unique<TJoin>());
    QCOMPARE(PlanSearch::FindStep(join.get(), QStringLiteral("tjoin"), true, nullptr), join.get());
    auto hashJoin = std::make_unique<THashJoin>();
    hashJoin->JoinSteps.push_back(std::move(join));
    QCOMPARE(PlanSearch::FindStep(hashJoin.get(), QStringLiteral("TJoin"), false, nullptr),
             hashJoin->JoinSteps.front().get());
}

// The shape number picks one of five hand-built plans in the test below.
void tst_PlanResolver::findEndsGivesWhatEachSearchGives_data()
{
    QTest::addColumn<int>("shape");
    QTest::newRow("a match above the end, the kind at the end") << 0;
    QTest::newRow("each in its own joined chain") << 1;
    QTest::newRow("the kind below a join is not searched") << 2;
    QTest::newRow("both in the first joined chain") << 3;
    QTest::newRow("a join of the kind") << 4;
}

// FindEnds is checked against the two searches it is expected to combine: its file end must equal
// FindFile with ToEnd, and its kind end must equal FindStep with true, in each shape.
void tst_PlanResolver::findEndsGivesWhatEachSearchGives()
{
    QFETCH(int, shape);
    // Builds a temporary file step with an optional chain below it.
    const auto temporary = [](StepPtr below = {}) {
        auto file = std::make_unique<TTempFile>();
        file->Step = std::move(below);
        return file;
    };
    StepPtr top;
    auto join = std::make_unique<TJoin>();
    switch (shape) {
    case 0:
        top = tableScan(QStringLiteral("*QUERY1"));
        top->Step = temporary();
        break;
    case 1:
        join->JoinSteps.push_back(tableScan(QStringLiteral("T1")));
        join->JoinSteps.push_back(tableScan(QStringLiteral("*QUERY2")));
        join->JoinSteps.push_back(temporary());
        top = std::move(join);
        break;
    case 2:
        join->JoinSteps.push_back(tableScan(QStringLiteral("*QUERY3")));
        join->Step = temporary();
        top = std::move(join);
        break;
    case 3:
        join->JoinSteps.push_back(temporary(tableScan(QStringLiteral("*QUERY4"))));
        join->JoinSteps.push_back(tableScan(QStringLiteral("*QUERY5")));
        join->JoinSteps.push_back(temporary());
        top = std::move(join);
        break;
    default:
        join->JoinSteps.push_back(tableScan(QStringLiteral("*QUERY6")));
        join->Step = temporary();
        top = std::move(join);
        break;
    }
    const QString any = QStringLiteral("*");
    // Shape 4 looks for joins, so the top join itself is the kind found; the others look for
    // temporary files.
    const QString kind = shape == 4 ? QStringLiteral("TJoin") : QStringLiteral("TTempFile");
    const PlanSearch::Ends ends = PlanSearch::FindEnds(top.get(), QStringLiteral("*QUERY*"), kind);
    QCOMPARE(ends.file, PlanSearch::FindFile(top.get(), any, QStringLiteral("*QUERY*"), any, any, any,
                                             any, true, nullptr));
    QCOMPARE(ends.kind, PlanSearch::FindStep(top.get(), kind, true, nullptr));
    // Every shape is built so that at least one of the two searches finds something.
    QVERIFY(ends.file || ends.kind);
}

void tst_PlanResolver::changedChainsAreSearchedAgain()
{
    // The reader of a temporary result takes the chain before it, which ends in a
    // temporary file; the temporary-table pass must then find that file in the reader.
    PlanContext context;
    // One UNION in the statement, so two sub-plans are expected once resolution is done.
    context.statement = QStringLiteral("SELECT A FROM S UNION SELECT B FROM Q");
    PlanBuildState state(context, nullptr);
    PlanResolver resolver(state);
    const auto append = [&state](StepPtr step) {
        auto subPlan = std::make_unique<TSubPlan>();
        subPlan->Step = std::move(step);
        state.SubPlanList.append(std::move(subPlan));
    };
    append(tableScan(QStringLiteral("S")));
    // A raw pointer to the first scan is kept so that identity, not only shape, can be checked
    // after the steps have been moved around.
    const TPlanStep *first = state.SubPlanList.at(0)->Step.get();
    append(std::make_unique<TTempFile>());
    append(tableScan(QStringLiteral("*QUERY1")));
    append(tableScan(QStringLiteral("Q")));
    resolver.ResolveUnions();

    // The four chains become one: a join of two steps whose first is the *QUERY1 reader, with the
    // temporary file below it and the original S scan below that.
    QCOMPARE(state.SubPlanList.size(), 1);
    const auto *unionStep = dynamic_cast<const TJoin *>(state.SubPlanList.at(0)->Step.get());
    QVERIFY(unionStep);
    QCOMPARE(unionStep->JoinSteps.size(), size_t(2));
    const TPlanStep *reader = unionStep->JoinSteps.front().get();
    QVERIFY(isExactly<TTempFile>(reader->Step.get()));
    QCOMPARE(reader->Step->Step.get(), first);
}

void tst_PlanResolver::aChainTakenIntoAHashJoinIsSearchedThere_data()
{
    // before adds that many sort chains ahead of the others, so the join chain is not the first in
    // the list.
    QTest::addColumn<int>("before");
    QTest::newRow("alone") << 0;
    QTest::newRow("after many other chains") << 70;
}

void tst_PlanResolver::aChainTakenIntoAHashJoinIsSearchedThere()
{
    // The hash join takes the chain that reads a temporary result; the result's chain,
    // just before the join, must then be found at the end of that chain in the join.
    QFETCH(int, before);
    PlanContext context;
    context.statement = QStringLiteral("SELECT * FROM S, IN1");
    PlanBuildState state(context, nullptr);
    PlanResolver resolver(state);
    // A chain given a file name refers to it in LIBA; without one both reference fields stay
    // empty.
    const auto append = [&state](StepPtr step, const QString &file = {}) {
        auto subPlan = std::make_unique<TSubPlan>();
        subPlan->Step = std::move(step);
        subPlan->RefFile = file;
        subPlan->RefLib = file.isEmpty() ? QString() : QStringLiteral("LIBA");
        state.SubPlanList.append(std::move(subPlan));
    };
    for (int i = 0; i < before; ++i)
        append(std::make_unique<TSort>());
    append(tableScan(QStringLiteral("S")));
    // The S chain's step is kept to check later that it ends up below the reader, not copied.
    const TPlanStep *result = state.SubPlanList.last()->Step.get();
    auto hashJoin = std::make_unique<THashJoin>();
    hashJoin->Source = QStringLiteral("CPI4333");
    hashJoin->JoinSteps.push_back(tableScan(QStringLiteral("IN1")));
    const TPlanStep *join = hashJoin.get();
    append(std::move(hashJoin));
    // The reader of the temporary result refers to IN1, the same file the hash join's joined scan
    // reads.
    append(tableScan(QStringLiteral("*QUERY1")), QStringLiteral("IN1"));
    resolver.ResolveUnions();

    // With extra chains the result is a union with the hash join as its last joined step; alone,
    // the hash join is the whole plan.
    QCOMPARE(state.SubPlanList.size(), 1);
    const TPlanStep *top = state.SubPlanList.at(0)->Step.get();
    if (before > 0) {
        const auto *unionStep = dynamic_cast<const TUnion *>(top);
        QVERIFY(unionStep);
        QCOMPARE(unionStep->JoinSteps.size(), size_t(before + 1));
        top = unionStep->JoinSteps.back().get();
    }
    QCOMPARE(top, join);
    // After resolution the join's first joined step is the *QUERY1 reader in place of the IN1
    // scan, and the S chain hangs below it.
    const TPlanStep *reader = static_cast<const TJoin *>(join)->JoinSteps.front().get();
    QCOMPARE(static_cast<const TTableScan *>(reader)->NamedFile, QStringLiteral("*QUERY1"));
    QCOMPARE(reader->Step.get(), result);
}

// Two joined chains, the first topped by a group by: after ResolveJoins the nested flag is cleared
// and one sub-plan remains, referring to *N with source JOIN.
void tst_PlanResolver::groupByIsLiftedAboveTheJoin()
{
    Resolution r;
    auto first = std::make_unique<TSubPlanJoin>();
    auto groupBy = std::make_unique<TGroupBy>();
    groupBy->Step = tableScan(QStringLiteral("T1"));
    first->Step = std::move(groupBy);
    first->JoinType = QStringLiteral("NL");
    first->JoinOp = QStringLiteral("IN");
    first->JoinRows = QStringLiteral("10");
    auto second = std::make_unique<TSubPlanJoin>();
    second->Step = tableScan(QStringLiteral("T2"));
    second->JoinRows = QStringLiteral("12");
    r.state.SubPlanList.append(std::move(first));
    r.state.SubPlanList.append(std::move(second));
    r.state.NestedJoin = true;
    r.resolver.ResolveJoins();

    QVERIFY(!r.state.NestedJoin);
    QCOMPARE(r.state.SubPlanList.size(), 1);
    const TSubPlan &result = *r.state.SubPlanList.at(0);
    QCOMPARE(result.RefFile, QStringLiteral("*N"));
    QCOMPARE(result.Source, QStringLiteral("JOIN"));
    // The group by sits above the new join; the join shows the last chain's 12 rows, and each
    // chain's bracket gives its join type and operator text, NL and IN becoming No,Inner, empty
    // codes becoming dashes.
    QCOMPARE(PlanDump::dump(result.Step.get()),
             QStringLiteral("TGroupBy\nTJoin <JOIN> NumberRecords=12\n  join 1 [No,Inner,10,-,]\n"
                            "    TTableScan Named=LIBA/T1.; Scan=LIBA/T1.; DataSpace=off\n"
                            "  join 2 [-,-,12,-,]\n    TTableScan Named=LIBA/T2.; Scan=LIBA/T2.; DataSpace=off\n"));
}

// With no joined chains, ResolveJoins leaves the plain chain as it is but still clears the nested
// flag.
void tst_PlanResolver::resolvingWithoutJoinedChains()
{
    Resolution r;
    auto plain = std::make_unique<TSubPlan>();
    plain->Step = tableScan(QStringLiteral("T1"));
    r.state.SubPlanList.append(std::move(plain));
    r.state.NestedJoin = true;
    r.resolver.ResolveJoins();
    QVERIFY(!r.state.NestedJoin);
    QCOMPARE(r.state.SubPlanList.size(), 1);
    QVERIFY(isExactly<TTableScan>(r.state.SubPlanList.at(0)->Step.get()));
}

// With the third argument false the parallel EVI load is refused: the call returns false and both
// steps stay; with true it replaces the target and takes the parallel step, leaving smp empty.
void tst_PlanResolver::parallelEviOutsideBitmapIsNotApplied()
{
    Resolution r;
    StepPtr target = indexStep<TEviScan>(QStringLiteral("T1"), QStringLiteral("EVI"));
    StepPtr smp = indexStep<TPEviScan>(QStringLiteral("T1"), QStringLiteral("EVI"));
    QVERIFY(!r.resolver.ApplySmpToSubplan(target, smp, false));
    QVERIFY(smp);
    QVERIFY(isExactly<TEviScan>(target.get()));
    QVERIFY(r.resolver.ApplySmpToSubplan(target, smp, true));
    QVERIFY(!smp);
    QVERIFY(isExactly<TPEviScan>(target.get()));
}

// A parallel index-only scan applied to an index-only seek gives the parallel seek kind: the
// seek's key fields and its step below stay, while the task count and reason come from the
// parallel step.
void tst_PlanResolver::parallelIndexOnlyReplacesIndexOnlySeek()
{
    Resolution r;
    auto scanStep = tableScan(QStringLiteral("T0"));
    auto seek = indexStep<TIndexOnlySeek>(QStringLiteral("T1"), QStringLiteral("IX"));
    seek->KeyFields = QStringLiteral("K");
    seek->Step = std::move(scanStep);
    StepPtr target = std::move(seek);
    auto parallel = indexStep<TPIndexOnlyScan>(QStringLiteral("T1"), QStringLiteral("IX"));
    parallel->Tasks = QStringLiteral("4");
    parallel->Reason = QStringLiteral("R");
    StepPtr smp = std::move(parallel);
    QVERIFY(r.resolver.ApplySmpToSubplan(target, smp, false));
    QVERIFY(!smp);
    QCOMPARE(PlanDump::dump(target.get()),
             QStringLiteral("TPIndexOnlySeek Named=LIBA/T1.; Idx=LIBA/IX.IX; KeyFields=K; Tasks=4; Reason=R\n"
                            "TTableScan Named=LIBA/T0.; Scan=LIBA/T0.; DataSpace=off\n"));
}

// A step that a parallel kind replaces keeps its figures, reason and time, as the
// bitmap kinds of the message handlers do; the join fields are set later.
void tst_PlanResolver::parallelReplacementsKeepTheAccessFacts()
{
    Resolution r;
    auto seek = indexStep<TIndexOnlySeek>(QStringLiteral("T1"), QStringLiteral("IX"));
    auto bitmapScan = std::make_unique<TBitmapTableScan>();
    bitmapScan->ScanFile = QStringLiteral("T2");
    bitmapScan->ScanLib = QStringLiteral("LIBA");
    bitmapScan->Reason = QStringLiteral("T1");
    bitmapScan->DataSpace = true;
    bitmapScan->JoinType = QStringLiteral("IN");
    bitmapScan->AuxPlan = std::make_unique<TBitmapSeek>();
    // Both steps get the same time, so the check below can use one expected value for each.
    for (TPlanStep *step : std::initializer_list<TPlanStep *>{seek.get(), bitmapScan.get()}) {
        step->Minutes = QStringLiteral("1");
        step->Seconds = QStringLiteral("30");
    }
    seek->NumberRecords = bitmapScan->NumberRecords = QStringLiteral("100");
    seek->RecordsSelected = bitmapScan->RecordsSelected = QStringLiteral("10");
    seek->PercentRows = bitmapScan->PercentRows = QStringLiteral("10");

    StepPtr index = std::move(seek);
    StepPtr parallelIndex = indexStep<TPIndexOnlyScan>(QStringLiteral("T1"), QStringLiteral("IX"));
    QVERIFY(r.resolver.ApplySmpToSubplan(index, parallelIndex, false));
    StepPtr scan = std::move(bitmapScan);
    auto prefetch = std::make_unique<TPTableScan>();
    prefetch->ScanFile = QStringLiteral("T2");
    prefetch->ScanLib = QStringLiteral("LIBA");
    prefetch->Reason = QStringLiteral("R1");
    StepPtr parallelScan = std::move(prefetch);
    QVERIFY(r.resolver.ApplySmpToSubplan(scan, parallelScan, false));

    const auto *newIndex = stepAs<TPIndexOnlySeek>(index.get());
    // Both replacements must have become the parallel kinds, a parallel seek and a parallel bitmap
    // table scan.
    const auto *newScan = stepAs<TPBitmapTableScan>(scan.get());
    QVERIFY(newIndex && newScan);
    for (const TPlanStep *step : std::initializer_list<const TPlanStep *>{newIndex, newScan})
        QCOMPARE(step->Minutes + ":" + step->Seconds, QStringLiteral("1:30"));
    QCOMPARE(newIndex->RecordsSelected + "/" + newIndex->PercentRows, QStringLiteral("10/10"));
    QCOMPARE(newScan->RecordsSelected + "/" + newScan->PercentRows, QStringLiteral("10/10"));
    // The parallel bitmap scan has two reasons: the one inherited from the table scan keeps the
    // old step's T1, while its own holds the parallel step's R1.
    QCOMPARE(newScan->TTableScan::Reason, QStringLiteral("T1"));
    QCOMPARE(newScan->Reason, QStringLiteral("R1"));
    QVERIFY(newScan->DataSpace);
    // Join type is cleared on replacement, while the data-space flag and the auxiliary plan are
    // kept.
    QVERIFY(newScan->JoinType.isEmpty());
    QVERIFY(newScan->AuxPlan);
}

QTEST_APPLESS_MAIN(tst_PlanResolver)
#include "tst_PlanResolver.moc"
