#pragma once

#include "hostsim/server/HostProgram.h"

// YKLOCKCF: the jobs waiting for an object lock, each with a job whose lock keeps it
// waiting: WAITERNUM, WAITERUSER, WAITERNAME, WAITERSTATE, OBJECT (library/file),
// MEMBER, WAITLOCK (the state asked for), HOLDERNUM, HOLDERUSER, HOLDERNAME,
// HOLDERSTATE, HOLDLOCK, WAITSECS; the longest waiting first. JOBNUM, JOBUSER and
// JOBNAME (Char 11), when not blank, keep the rows that job waits or holds in.
class LockWaitsProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
