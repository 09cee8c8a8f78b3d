/*
 * Constructs the sort steps: sort, group by, hash group by and distinct each set their own kind,
 * and the two grouping kinds share one description.
 */
#include "explain/TSort.h"

namespace {
const char16_t *const groupByDesc = u"Performs necessary Group By processing.";
}

TSort::TSort()
{
    setKind({"TSort", u"Sort", 9, 300, 190, 190, u"Sort resulting rows to macth sort criteria."});
}

TGroupBy::TGroupBy()
{
    setKind({"TGroupBy", u"Group by", 7, 300, 190, 190, groupByDesc});
}

THashGroupBy::THashGroupBy()
{
    setKind({"THashGroupBy", u"Hash group by", 10, 300, 190, 190, groupByDesc});
}

TDistinct::TDistinct()
{
    setKind({"TDistinct", u"Distinct row selection", 11, 300, 190, 190,
             u"Omit duplicate rows returning only unique rows."});
}
