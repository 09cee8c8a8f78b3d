#pragma once

#include "hostsim/HostProgram.h"

// YKSIGNON: USERID and PW checked against the user profiles' password hashes. A refusal
// is a server message; repeated refusals for a user are answered more and more slowly.
class SignOnProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
