#pragma once

#include "hostsim/server/HostProgram.h"

// YKJDEINI: where the JDE.INI source member lives. OPTION Char 1 "R" reads the stored
// LIB and SRCPF (Char 10 each) with RETURNCODE 1 when the file is a source file with a
// member JDE; "S" stores LIB and SRCPF (privileged, see OneWorldSettings), RETURNCODE
// 1 when stored. RETURNCODE is 0 otherwise, with the host's message.
class JdeIniLocationProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
