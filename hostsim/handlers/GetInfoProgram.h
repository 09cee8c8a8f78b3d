#pragma once

#include "hostsim/server/HostProgram.h"

// YKGETINF: the level exchange. Reports the host's levels and the product's libraries
// from QSYS/HSSYSVAL; RETURNCODE 99 when PCLEVEL is below the newest client level known
// (CLIENTLEVEL); PRIVPROF is the profile whose privilege rows apply (the user, or its
// group when only the group has rows).
class GetInfoProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
