#pragma once

#include "hostsim/server/HostFeature.h"

// The tables the security, resources and monitor reports read, with their sample rows.
class ReportsFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
};
