#include "explain/model/TSort.h"

namespace {
PlanText groupByDesc()
{
    return u"Performs necessary Group By processing."_pt;
}
}

TSort::TSort()
{
    setKind({"TSort", u"Sort"_pt, 9, 300, 190, 190, u"Sort resulting rows to macth sort criteria."_pt});
}

TGroupBy::TGroupBy()
{
    setKind({"TGroupBy", u"Group by"_pt, 7, 300, 190, 190, groupByDesc()});
}

THashGroupBy::THashGroupBy()
{
    setKind({"THashGroupBy", u"Hash group by"_pt, 10, 300, 190, 190, groupByDesc()});
}

TDistinct::TDistinct()
{
    setKind({"TDistinct", u"Distinct row selection"_pt, 11, 300, 190, 190,
             u"Omit duplicate rows returning only unique rows."_pt});
}
