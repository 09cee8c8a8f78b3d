#pragma once

#include "hostsim/server/HostProgram.h"

// The product's program YKAUTOEXEC: OPTION "L" writes an entry of the action log
// (ADVID, STMTLEN, STATEMENT); "P" asks whether the advice kind of VAR1 (an advice
// message id) is permitted; "E" whether filters exclude the object VAR2/VAR3 of
// category VAR1 at stage VAR4; "X" carries out advice VAR1. RETCODE comes back 1 for
// yes (logged, permitted, excluded, carried out) and 0 for no.
class AutoExecHostProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
