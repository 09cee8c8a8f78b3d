#pragma once

#include "explain/memory/StepQueue.h"
#include "explain/resolve/PlanBuildState.h"
#include "explain/resolve/PlanSearch.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>

// The passes that tie pending sub-plans together: the chains of a nested-loop join
// into one join step, hash-join inputs into their slots, temporary results and files
// under the steps that read them, parallel variants onto the steps they describe, and
// what is left over into one union.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class PlanResolver
{
public:
    explicit PlanResolver(PlanBuildState &state);

    void ResolveJoins();
    void ResolveUnions();
    // Each pass makes at most the changes its rules allow in one call and says whether
    // it changed the number of sub-plans.
    bool ResolveHashJoin();
    bool ResolveIntermediateResults();
    bool ResolveTempTables();
    bool ResolveSMPResults();

    // Applies the parallel step Smp to the first fitting step at or below Target; on
    // success Smp has been used (moved into the plan or freed).
    bool ApplySmpToSubplan(StepPtr &Target, StepPtr &Smp, bool InBitmap);

    static QString JoinType(QStringView Code);
    // The number of sub-plans a statement (in upper case) explains: one per part of a
    // union.
    static int expectedSubPlans(const QString &upperStatement);

private:
    bool applyDirectly(StepPtr &Target, StepPtr &Smp, bool InBitmap);
    bool applyToScan(StepPtr &Target, StepPtr &Smp);
    bool applyToIndex(StepPtr &Target, StepPtr &Smp);
    bool applyToEarlier(int i, StepPtr &Smp);
    const StepList<quint64> *targetsOf(const TPlanStep &Smp);
    void learnTargets();
    void repeatWhileShrinking(int expected, bool (PlanResolver::*pass)());
    void uniteRemaining();

    // What the passes ask of a pending sub-plan, found in one walk of its chain; kept
    // while ResolveUnions runs them, until a pass changes or takes the chain.
    struct Facts
    {
        bool known = false;
        bool parallel = false; // from a parallel message: the SMP pass applies it
        bool hashJoin = false; // a hash join in its chain, to take the next sub-plan
        PlanSearch::Ends ends; // what the intermediate-result and temporary-table passes seek
    };
    static Facts learn(const TSubPlan &subPlan);
    void learnAll();
    Facts factsOf(int i);
    void forget(int i);
    std::unique_ptr<TSubPlan> take(int i);

    PlanBuildState &m_state;
    bool m_keepFacts = false;
    // One for each pending sub-plan while the facts are kept.
    StepQueue<Facts> m_facts;
    // While the facts are kept: the parallel pass goes on from the parallel sub-plan it
    // took last, as the ones before it hold none; and it asks only the sub-plans whose
    // chains hold a table scan, or an index access, of the file a parallel step names
    // (by their order in the list, under the file and library trimmed), learnt when it
    // first finds one. Steps it replaces keep their names.
    int m_smpFrom = 1;
    bool m_knowTargets = false;
    using FileKey = std::pair<QString, QString>;
    QHash<FileKey, StepList<quint64>> m_scansOf;
    QHash<FileKey, StepList<quint64>> m_indexesOf;
};
