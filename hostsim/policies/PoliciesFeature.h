#pragma once

#include "hostsim/server/HostFeature.h"

#include <QString>

// The security policies the host enforces on its own request protocol: the interfaces
// (YKEXIT) and options (YKRVOPT) tables, YKAUDOPR, the guard of every signed-on
// request, the clean-up of the connection and operation logs as the clock moves, and
// the guard of the policy tables.
class PoliciesFeature : public HostFeature
{
public:
    // The product privilege that lets a profile change the policy tables.
    static QString securityPrivilege();
    // The tracking reports' privilege: their readers see every profile's tracked access.
    static QString reportsPrivilege();

    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
