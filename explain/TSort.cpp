#include "explain/TSort.h"

namespace {
const char *const groupByDesc = "Performs necessary Group By processing.";
}

TSort::TSort()
{
    setKind({"TSort", "Sort", 9, 300, 190, 190, "Sort resulting rows to macth sort criteria."});
}

TGroupBy::TGroupBy()
{
    setKind({"TGroupBy", "Group by", 7, 300, 190, 190, groupByDesc});
}

THashGroupBy::THashGroupBy()
{
    setKind({"THashGroupBy", "Hash group by", 10, 300, 190, 190, groupByDesc});
}

TDistinct::TDistinct()
{
    setKind({"TDistinct", "Distinct row selection", 11, 300, 190, 190,
             "Omit duplicate rows returning only unique rows."});
}
