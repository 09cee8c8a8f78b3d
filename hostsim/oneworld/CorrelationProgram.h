#pragma once

#include "hostsim/server/HostProgram.h"

// YKOWCFG: how OneWorld users are correlated with database jobs. OPTION Char 1 "G"
// returns INPUT (2-byte integer: 0 none, 1 Windows server information, 2 with the
// ODBC exit program) and GETOWGROUP (2-byte integer, 1: show the OneWorld group);
// "S" stores them (privileged, see OneWorldSettings).
class CorrelationProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
