#pragma once

#include "explain/model/TPlanStep.h"

// Build of a temporary index. SortLib "*N" or empty means hexadecimal ordering, a
// single blank a sort sequence named by SortFile alone.
class TIndexBuild : public TPlanStep
{
public:
    TIndexBuild();

    bool EviNeeded = false; // first: it takes the room the step's own fields leave over
    PlanText NamedFile;
    PlanText NamedLib;
    PlanText NamedMbr;
    PlanText ScanFile;
    PlanText ScanLib;
    PlanText ScanMbr;
    PlanText NumberRecords;
    PlanText RecordSize;
    PlanText KeyFields;
    PlanText SortLib;
    PlanText SortFile;
};
