#pragma once

#include "hostsim/server/HostFeature.h"

// The resource policies the host enforces on its own request protocol: the frame,
// template and assignment tables, the installation of the policy manager (YKRVINST,
// ADDRVEXIT, RMVRVEXIT), the governor of every SQL request and its reload by YKAUDOPR,
// and the guard of the policy tables. Installed after the security policies, whose
// reload program it joins.
class ResourcesFeature : public HostFeature
{
public:
    // The product privilege that lets a profile change the resource policy tables and
    // install or remove the policy manager.
    static QString resourcesPrivilege();

    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
