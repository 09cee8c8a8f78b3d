#pragma once

#include "explain/model/TPlanStep.h"

// Reads every record of a table. The parallel kinds add a second Reason of their own
// beside the scan's.
class TTableScan : public TPlanStep
{
public:
    TTableScan();

    bool DataSpace = false; // first: it takes the room the step's own fields leave over
    PlanText NamedFile;
    PlanText NamedLib;
    PlanText NamedMbr;
    PlanText ScanFile;
    PlanText ScanLib;
    PlanText ScanMbr;
    PlanText NumberRecords;
    PlanText RecordsSelected;
    PlanText PercentRows;
    PlanText Reason;
    PlanText RecordSize;
    PlanText JoinRecords;
    PlanText JoinAlg;
    PlanText JoinType;
    PlanText JoinOp;

    // When another scan kind replaces old (a bitmap or parallel scan), the new step
    // keeps the facts of the table access: files, figures, reason, data space and time.
    // Not copied: what the kind fixes, the source message, the links (the caller moves
    // them) and the join fields, which the join resolution sets on the step in its
    // final place.
    void copyFacts(const TTableScan &old);
};

class TPTableScan : public TTableScan, public TParallelTasks
{
public:
    TPTableScan();

    using TParallelTasks::Reason; // the parallel reason; TTableScan::Reason is the scan's
};

class TBitmapTableScan : public TTableScan
{
public:
    TBitmapTableScan();

    PlanText Bitmaps;
};

class TPBitmapTableScan : public TBitmapTableScan, public TParallelTasks
{
public:
    TPBitmapTableScan();

    using TParallelTasks::Reason; // the parallel reason; TTableScan::Reason is the scan's
    PlanText BitmapTasks;
};
