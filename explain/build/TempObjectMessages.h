#pragma once

#include "explain/resolve/PlanBuildState.h"

class MessageFields;
class PlanResolver;
class TIndexBuild;
class TSort;
class TTempResults;

// What the optimizer builds on the way: a temporary file (CPI4324), a temporary index
// built from a table (CPI4321) or from an index (CPI4322), and the grouping, sorting,
// distinct and temporary-result steps of CPI4325.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TempObjectMessages
{
public:
    TempObjectMessages(PlanBuildState &state, PlanResolver &resolver);

    void CPI4324(const MessageFields &fields);
    void CPI4321(const MessageFields &fields);
    void CPI4322(const MessageFields &fields);
    void CPI4325(const MessageFields &fields);

private:
    StepPtr indexBuild(const MessageFields &fields, const PlanText &source) const;
    void appendTemporaryIndex(const MessageFields &fields, StepPtr chain, const PlanText &source);
    void setSortFacts(TSort &sort, bool onTempResults) const;
    void setMonitorTime(TPlanStep &step) const;
    void addCpi4325Step(StepPtr step, std::unique_ptr<TTempResults> &results,
                        TTempResults *&resultsInPlan);

    PlanBuildState &m_state;
    PlanResolver &m_resolver;
};
