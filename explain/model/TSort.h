#pragma once

#include "explain/model/TPlanStep.h"

// Sorting of rows; grouping and distinct selection are sorts with their own kind.
class TSort : public TPlanStep
{
public:
    TSort();

    PlanText NumberRecords;
    PlanText SizeOfSpace;
    PlanText PoolSize;
    PlanText PoolNum;
    PlanText IntBufSize;
    PlanText ExtBufSize;
};

class TGroupBy : public TSort
{
public:
    TGroupBy();
};

class THashGroupBy : public TSort
{
public:
    THashGroupBy();
};

class TDistinct : public TSort
{
public:
    TDistinct();
};
