#pragma once

#include "hostsim/server/HostProgram.h"

#include <memory>

class PolicyBook;

// YKAUDOPR: makes the policies of one profile (or "*ALL") that the tables now hold the
// ones in force. PROFILE Char 10, UPDATETYPE Char 9 ("SECURITY", "RESOURCES",
// "MONITOR" or "*ALL"); the security policies are reloaded for SECURITY and *ALL.
class PolicyReloadProgram : public HostProgram
{
public:
    explicit PolicyReloadProgram(std::shared_ptr<PolicyBook> book);
    void run(ProgramCall &call, HostSession &session) override;

private:
    std::shared_ptr<PolicyBook> m_book;
};
