#pragma once

#include "hostsim/server/HostFeature.h"

#include <QString>

// The monitoring policies: the YKMONAUD table with the template columns that the
// resources program's assignments use, the guard of its changes, their reload through
// YKAUDOPR and what they audit on every request (see AuditGuard).
class AuditFeature : public HostFeature
{
public:
    // The product privilege that lets a profile change the monitoring policies.
    static QString auditPrivilege();

    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
