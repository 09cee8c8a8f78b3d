#pragma once

#include "explain/TPlanStep.h"

// Sorting of rows; grouping and distinct selection are sorts with their own kind.
class TSort : public TPlanStep
{
public:
    TSort();

    QString NumberRecords;
    QString SizeOfSpace;
    QString PoolSize;
    QString PoolNum;
    QString IntBufSize;
    QString ExtBufSize;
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
