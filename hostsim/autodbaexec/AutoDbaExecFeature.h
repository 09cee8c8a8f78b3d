#pragma once

#include "hostsim/server/HostFeature.h"

// The autonomic DBA's actions: the action and undo logs, the action commands, YKAUTOEXEC,
// its batch job queue YKAUTODBA, and the carrying out of permitted advice for AUTODBA.
class AutoDbaExecFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
