#pragma once

#include "hostsim/server/HostFeature.h"

// Autonomic DBA discovery: the advice tables and settings, AUTODBA and DISCOVER, and
// YKFEEDBACK.
class AutoDbaFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
