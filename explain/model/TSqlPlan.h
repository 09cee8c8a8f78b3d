#pragma once

#include "explain/model/TPlanStep.h"

// The root of a built plan: its Step is the first step of the plan.
class TSqlPlan : public TPlanStep
{
public:
    TSqlPlan();

    QString SqlStmt;
};
