/*
 * Constructs the join family of plan steps. TJoin also owns the steps it joins and passes them on
 * for freeing.
 */
#include "explain/TJoin.h"

namespace {
const char16_t *const joinDesc = u"Join several tables together to extract the combined results.";
}

TJoin::TJoin()
{
    setKind({"TJoin", u"Join", 12, 300, 80, 80, joinDesc});
}

TJoin::~TJoin()
{
    // The owned steps are gathered into one list and handed together to freeAll.
    std::vector<StepPtr> pending;
    TJoin::releaseOwned(pending);
    freeAll(pending);
}

void TJoin::releaseOwned(std::vector<StepPtr> &pending)
{
    // The base's owned steps go first, then each joined step that is not null. Clearing JoinSteps
    // makes a second call add nothing.
    TPlanStep::releaseOwned(pending);
    for (StepPtr &joined : JoinSteps) {
        if (joined)
            pending.push_back(std::move(joined));
    }
    JoinSteps.clear();
}

THashJoin::THashJoin()
{
    setKind({"THashJoin", u"Hash join", 13, 300, 80, 80, joinDesc});
}

TUnion::TUnion()
{
    setKind({"TUnion", u"Union", 20, 300, 80, 80,
             u"Combine the results of several independent query steps."});
}

TUnknownRelationship::TUnknownRelationship()
{
    setKind({"TUnknownRelationship", u"Unknown relationship", 23, 300, 60, 60,
             u"The relationship between the associated query steps cannot be determined based "
             u"on the available information."});
}

TBitmapPrep::TBitmapPrep()
{
    setKind({"TBitmapPrep", u"Bitmap processing", 26, 300, 80, 80,
             u"Create a bitmap to assist in accessing records faster."});
}
