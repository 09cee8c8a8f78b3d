#pragma once

#include "explain/TPlanStep.h"

// Reads every record of a table. The parallel kinds add a second Reason of their own
// beside the scan's.
class TTableScan : public TPlanStep
{
public:
    TTableScan();

    QString NamedFile;
    QString NamedLib;
    QString NamedMbr;
    QString ScanFile;
    QString ScanLib;
    QString ScanMbr;
    QString NumberRecords;
    QString RecordsSelected;
    QString PercentRows;
    bool DataSpace = false;
    QString Reason;
    QString RecordSize;
    QString JoinRecords;
    QString JoinAlg;
    QString JoinType;
    QString JoinOp;
};

class TPTableScan : public TTableScan
{
public:
    TPTableScan();

    QString Tasks;
    QString OptTask;
    QString Reason; // the parallel reason; TTableScan::Reason is the scan's
};

class TBitmapTableScan : public TTableScan
{
public:
    TBitmapTableScan();

    QString Bitmaps;
};

class TPBitmapTableScan : public TBitmapTableScan
{
public:
    TPBitmapTableScan();

    QString Tasks;
    QString OptTask;
    QString Reason; // the parallel reason; TTableScan::Reason is the scan's
    QString BitmapTasks;
};
