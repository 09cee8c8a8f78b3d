#pragma once

#include "hostsim/server/HostProgram.h"

// YKQTEMPSTG: the objects in a job's QTEMP (parameter JOB, number/user/name): OBJECT,
// TYPE, ATTRIBUTE, with the storage the whole of QTEMP takes (QTEMPKB).
class TempObjectsProgram : public HostProgram
{
public:
    void run(ProgramCall &call, HostSession &session) override;
};
