#pragma once

#include "explain/memory/StepArena.h"
#include "explain/model/TPlanStep.h"

// One pending chain of the builder: Step is its first step, RefFile, RefLib and RefMbr
// the file it reads or builds, the join fields the monitor's join facts.
class TSubPlan
{
public:
    TSubPlan() = default;
    virtual ~TSubPlan() = default;
    TSubPlan(const TSubPlan &) = delete;
    TSubPlan &operator=(const TSubPlan &) = delete;

    // A build makes and drops sub-plans by the ten thousand: they share the steps' arena.
    static void *operator new(std::size_t size) { return StepArena::allocate(size); }
    static void operator delete(void *subPlan, std::size_t size) noexcept
    {
        StepArena::release(subPlan, size);
    }

    PlanText RefFile;
    PlanText RefLib;
    PlanText RefMbr;
    StepPtr Step;
    PlanText Source;
    PlanText JoinType;
    PlanText JoinOp;
    PlanText JoinRows;
    PlanText JoinSelection;
};

// A chain that takes part in a nested-loop join; JoinStep is its position in the join.
class TSubPlanJoin : public TSubPlan
{
public:
    int JoinStep = 0;
};
