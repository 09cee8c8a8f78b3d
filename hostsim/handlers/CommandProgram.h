#pragma once

#include "hostsim/server/HostProgram.h"

// YKCMD: one host command (CMD cut to CMDLEN).
class CommandProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
    QString hostCommand(const ProgramCall &call) const override;
};
