#pragma once

#include "explain/TPlanStep.h"

// Build of a temporary index. SortLib "*N" or empty means hexadecimal ordering, a
// single blank a sort sequence named by SortFile alone.
class TIndexBuild : public TPlanStep
{
public:
    TIndexBuild();

    QString NamedFile;
    QString NamedLib;
    QString NamedMbr;
    QString ScanFile;
    QString ScanLib;
    QString ScanMbr;
    QString NumberRecords;
    QString RecordSize;
    QString KeyFields;
    QString SortLib;
    QString SortFile;
    bool EviNeeded = false;
};
