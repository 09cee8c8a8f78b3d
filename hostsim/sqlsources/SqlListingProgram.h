#pragma once

#include "hostsim/server/HostProgram.h"

// YKSPDSPCMD: runs a display command that prints to a spooled file and returns the
// spooled file's lines (column DATA). The host knows PRTSQLINF, whose listing shows
// the SQL of a program, service program or SQL package.
class SqlListingProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
    QString hostCommand(const ProgramCall &call) const override;
};
