#pragma once

#include "hostsim/server/HostProgram.h"

// YKSPDSPCMD: runs a display command to print (DSPJOB ... OUTPUT(*PRINT) OPTION(...),
// parameters LEN, CMD and CMDFILE, the spooled file it writes) and sends the spooled
// lines, one DATA record of 137 bytes each: the line and its terminating zero.
class DisplayCommandProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
