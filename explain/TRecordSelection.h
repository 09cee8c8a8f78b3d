/*
 * A plan step kind that adds only a constructor to TPlanStep.
 */
#pragma once

#include "explain/TPlanStep.h"

class TRecordSelection : public TPlanStep
{
public:
    TRecordSelection();
};
