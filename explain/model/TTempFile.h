#pragma once

#include "explain/model/TPlanStep.h"

// A temporary file holding part of the query's results; the shared kind reads one
// that was already built.
class TTempFile : public TPlanStep
{
public:
    TTempFile();

    PlanText NamedFile;
    PlanText NamedLib;
    PlanText NamedMbr;
    PlanText NumberRecords;
};

class TSharedTempFile : public TTempFile
{
public:
    TSharedTempFile();
};
