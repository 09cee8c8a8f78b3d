#pragma once

#include "hostsim/policies/PolicyBooks.h"
#include "hostsim/server/HostProgram.h"

#include <memory>

// YKAUDOPR: makes the policies of one profile (or "*ALL") that the tables now hold the
// ones in force. PROFILE Char 10, UPDATETYPE Char 9 ("SECURITY", "RESOURCES",
// "MONITOR" or "*ALL"); each policy manager reloads for its own type and for *ALL.
class PolicyReloadProgram : public HostProgram
{
public:
    explicit PolicyReloadProgram(std::shared_ptr<PolicyBooks> books);

    // Registered before the host serves (see PolicyBooks).
    void addReloader(const QString &updateType, PolicyBooks::Reloader reloader);

    void run(ProgramCall &call, HostSession &session) override;

private:
    std::shared_ptr<PolicyBooks> m_books;
};
