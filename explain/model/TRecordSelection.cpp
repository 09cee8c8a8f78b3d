/*
 * Fixes the selection filter kind, whose hint is 300 by 80 and does not grow with the show-time
 * switch.
 */
#include "explain/model/TRecordSelection.h"

TRecordSelection::TRecordSelection()
{
    static const Kind kind{
        "TRecordSelection", u"Selection filter"_pt, 1, 300, 80, 80,
        u"Determines if the record should be included in the result set passed to the next "
        u"query processing step.  Typically, selection filters should be used early in query "
        u"processing to reduce the number of records processed on the follwing steps."_pt};
    setKind(kind);
}
