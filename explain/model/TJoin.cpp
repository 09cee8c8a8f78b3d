/*
 * Fixes the join kinds, which differ only in kind and share TJoin's joined chains, and frees those
 * chains without recursion.
 */
#include "explain/model/TJoin.h"

namespace {
PlanText joinDesc()
{
    return u"Join several tables together to extract the combined results."_pt;
}
}

TJoin::TJoin()
{
    static const Kind kind{"TJoin", u"Join"_pt, 12, 300, 80, 80, joinDesc()};
    setKind(kind);
}

TJoin::~TJoin()
{
    // The joined chains are freed here by freeAll's loop, not by the members' own destructors,
    // which would recurse down each chain; ~TPlanStep then finds Step and AuxPlan already empty.
    std::vector<StepPtr> pending;
    TJoin::releaseOwned(pending);
    freeAll(pending);
}

void TJoin::releaseOwned(std::vector<StepPtr> &pending)
{
    TPlanStep::releaseOwned(pending);
    for (StepPtr &joined : JoinSteps) {
        // Null entries are skipped, so pending holds only steps to free.
        if (joined)
            pending.push_back(std::move(joined));
    }
    // Drops the emptied entries.
    JoinSteps.clear();
}

THashJoin::THashJoin()
{
    static const Kind kind{"THashJoin", u"Hash join"_pt, 13, 300, 80, 80, joinDesc()};
    setKind(kind);
}

TUnion::TUnion()
{
    static const Kind kind{
        "TUnion", u"Union"_pt, 20, 300, 80, 80,
        u"Combine the results of several independent query steps."_pt};
    setKind(kind);
}

TUnknownRelationship::TUnknownRelationship()
{
    static const Kind kind{
        "TUnknownRelationship", u"Unknown relationship"_pt, 23, 300, 60, 60,
        u"The relationship between the associated query steps cannot be determined based "
        u"on the available information."_pt};
    setKind(kind);
}

TBitmapPrep::TBitmapPrep()
{
    static const Kind kind{
        "TBitmapPrep", u"Bitmap processing"_pt, 26, 300, 80, 80,
        u"Create a bitmap to assist in accessing records faster."_pt};
    setKind(kind);
}
