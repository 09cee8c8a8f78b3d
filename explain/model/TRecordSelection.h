/*
 * Declares the selection filter step, which adds no fields to TPlanStep.
 */
#pragma once

#include "explain/model/TPlanStep.h"

class TRecordSelection : public TPlanStep
{
public:
    TRecordSelection();
};
