#pragma once

#include "hostsim/server/HostFeature.h"

// Work management: the list of active jobs (YKACTODBC), the commands that hold,
// release, end and change jobs, the job's printed displays, plan cache, QTEMP and
// log files, and the PCs' pushed connection tables (YKIP) that tie sessions to the
// PC processes that opened them.
class WorkManagementFeature : public HostFeature
{
public:
    // The root of the host's file system, where jobs' current directories lie.
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
