#pragma once

#include "hostsim/server/HostFeature.h"

// The security policies the host enforces on its own request protocol: the interfaces
// (YKEXIT) and options (YKRVOPT) tables, YKAUDOPR, the guard of every signed-on
// request, and the clean-up of the connection and operation logs as the clock moves.
class PoliciesFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
