#pragma once

#include "hostsim/server/HostProgram.h"

// YKJOBLOGDT: the session's job log as DATA records of 132 characters, most recent
// message first; NUMMSGS returns the number of messages and JOB the qualified job name.
class JobLogProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
