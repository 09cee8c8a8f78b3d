#pragma once

#include "hostsim/server/HostProgram.h"

// YKLSTJOB: the host's active jobs in the order they started, one row each with NAME,
// USER, NUMBER, PROFILE (the user the job works for) and SUBSYSTEM. NAME "*ALL" lists
// every job, another name the jobs of that name.
class ListJobsProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
