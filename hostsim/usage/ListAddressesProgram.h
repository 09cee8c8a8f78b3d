#pragma once

#include "hostsim/server/HostProgram.h"

// YKLSTIPS: the client IP addresses this host knows, one row each in column IPADDRESS,
// sorted: the calling session's own and those of every job usage tracking recorded.
class ListAddressesProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
