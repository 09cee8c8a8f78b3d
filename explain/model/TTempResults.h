/*
 * Declares the temporary results step, which adds only a record count.
 */
#pragma once

#include "explain/model/TPlanStep.h"

class TTempResults : public TPlanStep
{
public:
    TTempResults();

    PlanText NumberRecords;
};
