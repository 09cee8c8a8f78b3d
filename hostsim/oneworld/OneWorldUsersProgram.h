#pragma once

#include "hostsim/server/HostProgram.h"

#include <QString>

#include <memory>

// YKLSTUSR with OneWorld's subsets and configuration calls; every other call goes to
// the host's own user list. SUBSET "*ONEWORLD": the OneWorld groups of the user table
// F0092 (GRPIND "Y"), or with JDEGROUP the users of that group. CONFIG
// "CHECKCONFIGURATION": one row PROFILE "ALREADYSET", DESC library/file when the
// OneWorld security file is set, else none; CONFIG "CONFIGURATION" with JDELIB and
// JDETABLE stores it (privileged, see OneWorldSettings).
class OneWorldUsersProgram : public HostProgram
{
public:
    explicit OneWorldUsersProgram(std::shared_ptr<HostProgram> hostUsers);
    void run(ProgramCall &call, HostSession &session) override;

    // The library of the seeded OneWorld system: JDE.INI source file, user table.
    static QString systemLibrary();

private:
    std::shared_ptr<HostProgram> m_hostUsers;
};
