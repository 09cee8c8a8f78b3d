/*
 * Fixes the sort kind and the grouping and distinct kinds built on it; all four hints are 300 by
 * 190, unchanged by the show-time switch.
 */
#include "explain/model/TSort.h"

namespace {
// Shared by plain and hash grouping, so both show one description.
PlanText groupByDesc()
{
    return u"Performs necessary Group By processing."_pt;
}
}

TSort::TSort()
{
    static const Kind kind{
        "TSort", u"Sort"_pt, 9, 300, 190, 190, u"Sort resulting rows to macth sort criteria."_pt};
    setKind(kind);
}

TGroupBy::TGroupBy()
{
    static const Kind kind{"TGroupBy", u"Group by"_pt, 7, 300, 190, 190, groupByDesc()};
    setKind(kind);
}

THashGroupBy::THashGroupBy()
{
    static const Kind kind{"THashGroupBy", u"Hash group by"_pt, 10, 300, 190, 190, groupByDesc()};
    setKind(kind);
}

TDistinct::TDistinct()
{
    static const Kind kind{
        "TDistinct", u"Distinct row selection"_pt, 11, 300, 190, 190,
        u"Omit duplicate rows returning only unique rows."_pt};
    setKind(kind);
}
