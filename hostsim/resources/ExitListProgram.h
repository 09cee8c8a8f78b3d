#pragma once

#include "hostsim/server/HostProgram.h"

#include <memory>

class ExitInstallation;

// YKRVINST: one row per command or interface the resource policy manager can guard,
// with its exit program (COMMAND, PROGRAM: "*NONE" when not installed, LIBRARY). The
// parameter ATTRIB is not read.
class ExitListProgram : public HostProgram
{
public:
    explicit ExitListProgram(std::shared_ptr<ExitInstallation> exits);
    void run(ProgramCall &call, HostSession &session) override;

private:
    std::shared_ptr<ExitInstallation> m_exits;
};
