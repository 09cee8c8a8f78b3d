#pragma once

#include "hostsim/server/HostProgram.h"

#include <memory>

// YKSPDSPCMD: runs a display command to print (DSPJOB ... OUTPUT(*PRINT) OPTION(...),
// parameters LEN, CMD and CMDFILE, the spooled file it writes) and sends the spooled
// lines, one DATA record of 137 bytes each: the line and its terminating zero. Other
// display commands go to the program that served YKSPDSPCMD before, if any.
class DisplayCommandProgram : public HostProgram
{
public:
    explicit DisplayCommandProgram(std::shared_ptr<HostProgram> others);

    void run(ProgramCall &call, HostSession &session) override;
    QString hostCommand(const ProgramCall &call) const override;

private:
    std::shared_ptr<HostProgram> m_others;
};
