#pragma once

#include "hostsim/server/HostProgram.h"

// YKCACHEDMP: a job's recent statements (parameter JOB, number/user/name), each with
// the plan the host would run it by, in DATA lines of 150 characters.
class PlanCacheProgram : public HostProgram
{
public:
    static constexpr int LineLength = 150;

    void run(ProgramCall &call, HostSession &session) override;
};
