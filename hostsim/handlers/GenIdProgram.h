#pragma once

#include "hostsim/server/HostProgram.h"

// YKGENID: a new unique id in the Out parameter ID.
class GenIdProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
