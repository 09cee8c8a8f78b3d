/*
 * Declares the temporary-results step, which carries only its record count.
 */
#pragma once

#include "explain/TPlanStep.h"

class TTempResults : public TPlanStep
{
public:
    TTempResults();

    PlanText NumberRecords;
};
