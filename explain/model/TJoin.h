#pragma once

#include "explain/memory/StepArenaAllocator.h"
#include "explain/model/TPlanStep.h"

// A step that ties several chains together. JoinSteps holds the first step of each
// joined chain; JoinInfo one line per chain ("type,operator,rows,selection,").
class TJoin : public TPlanStep
{
public:
    TJoin();
    ~TJoin() override;

    StepList<StepPtr> JoinSteps;
    StepList<PlanText> JoinInfo;
    PlanText NumberRecords;

protected:
    void releaseOwned(std::vector<StepPtr> &pending) override;
};

class THashJoin : public TJoin
{
public:
    THashJoin();
};

class TUnion : public TJoin
{
public:
    TUnion();
};

class TUnknownRelationship : public TJoin
{
public:
    TUnknownRelationship();
};

class TBitmapPrep : public TJoin
{
public:
    TBitmapPrep();
};
