#pragma once

#include "hostsim/server/HostProgram.h"

// YKLSTUSR: PROFILE, GRPIND, DESC and SPCAUT (special authorities, blank separated)
// of the profiles of SUBSET: *USER (all profiles),
// *GROUP (group profiles), a group's name (its members); the OneWorld subsets and
// configuration calls return no rows.
class ListUsersProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
