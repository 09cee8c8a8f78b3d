#pragma once

#include "explain/resolve/PlanBuildState.h"

class MessageFields;
class TIndexAccess;
class TTableScan;

// The optimizer's access method for one file: a table scan (CPI4329, and CPI4327 for
// a file of a nested-loop join) or an index access (CPI4328, and CPI4326 for a file of
// a nested-loop join), each with the facts of its 3000 or 3001 monitor row.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class AccessMessages
{
public:
    explicit AccessMessages(PlanBuildState &state);

    void CPI4329(const MessageFields &fields);
    void CPI4327(const MessageFields &fields);
    void CPI4326(const MessageFields &fields);
    void CPI4328(const MessageFields &fields);

private:
    std::unique_ptr<TTableScan> tableScan(const MessageFields &fields, const PlanText &source);
    void indexAccess(const MessageFields &fields, TSubPlan &subPlan, const PlanText &source);
    void mergeTemporaryAccess(TIndexAccess &access);
    void setJoinFacts(TSubPlan &subPlan) const;
    void setCounts(TPlanStep &step, PlanText &numberRecords, PlanText &recordsSelected,
                   PlanText &percentRows) const;

    PlanBuildState &m_state;
};
