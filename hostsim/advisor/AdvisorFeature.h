#pragma once

#include "hostsim/server/HostFeature.h"

// The index advisor: its advice tables, the demonstration profile, and CALL YKADVIX.
class AdvisorFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
