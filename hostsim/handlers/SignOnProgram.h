#pragma once

#include "hostsim/server/HostProgram.h"

// YKSIGNON: USERID and PW checked against the user profiles' password hashes. A refusal
// is a server message; consecutive wrong passwords disable the profile.
class SignOnProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
