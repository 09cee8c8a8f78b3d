#pragma once

#include "explain/model/TPlanStep.h"

// Access to a table through an index. IdxFile "*N" names a temporary index. The
// abstract kinds (TIndexAccess, TBitmapAccess, TPIndexAccess) are never made
// themselves.
class TIndexAccess : public TPlanStep
{
public:
    PlanText NamedFile;
    PlanText NamedLib;
    PlanText NamedMbr;
    PlanText IdxFile;
    PlanText IdxLib;
    PlanText IdxMbr;
    PlanText NumberRecords;
    PlanText RecordsSelected;
    PlanText PercentRows;
    PlanText KeyFields;

    // When another index kind replaces old (a bitmap or parallel access), the new step
    // keeps the facts of the index access: files, figures, key fields and time. Not
    // copied: what the kind fixes, the source message and the links (the caller moves
    // them).
    void copyFacts(const TIndexAccess &old);

protected:
    TIndexAccess() = default;
};

class TIndexSeek : public TIndexAccess
{
public:
    TIndexSeek();
};

class TIndexOnlySeek : public TIndexAccess
{
public:
    TIndexOnlySeek();
};

class TIndexScan : public TIndexAccess
{
public:
    TIndexScan();
};

class TIndexOnlyScan : public TIndexAccess
{
public:
    TIndexOnlyScan();
};

class TBitmapAccess : public TIndexAccess
{
public:
    PlanText Bitmap;

protected:
    TBitmapAccess() = default;
};

class TBitmapScan : public TBitmapAccess
{
public:
    TBitmapScan();
};

class TBitmapSeek : public TBitmapAccess
{
public:
    TBitmapSeek();
};

class TBitmapOnlySeek : public TBitmapAccess
{
public:
    TBitmapOnlySeek();
};

class TBitmapOnlyScan : public TBitmapAccess
{
public:
    TBitmapOnlyScan();
};

class TPIndexAccess : public TIndexAccess, public TParallelTasks
{
protected:
    TPIndexAccess() = default;
};

class TPIndexOnlySeek : public TPIndexAccess
{
public:
    TPIndexOnlySeek();
};

class TPIndexOnlyScan : public TPIndexAccess
{
public:
    TPIndexOnlyScan();
};

class TEviScan : public TIndexAccess
{
public:
    TEviScan();
};

class TPEviScan : public TEviScan, public TParallelTasks
{
public:
    TPEviScan();
};
