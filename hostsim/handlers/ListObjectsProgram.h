#pragma once

#include "hostsim/server/HostProgram.h"

// YKLSTOBJ: the objects of LIBRARY of type OBJTYPE and attribute OBJSUBTYPE (when
// given) as OBJECTNAME, OBJECTDESC, OBJECTTYPE, OBJECTATTR and OBJECTLIB.
class ListObjectsProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
