#pragma once

#include "hostsim/server/HostProgram.h"

// YKCMD: one host command (CMD cut to CMDLEN).
class CommandProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
    std::optional<QString> requestText(const ProgramCall &call) const override;
};
