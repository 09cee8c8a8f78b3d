#pragma once

#include "hostsim/server/HostProgram.h"

// YKGETPTF: STATUS "Y" when PTF of PRODUCTID is applied (QSYS/HSPTF), else "N".
class GetPtfProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
