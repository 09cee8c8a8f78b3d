#pragma once

#include "hostsim/server/HostFeature.h"

// The sample library: the orders database with its physical, logical and SQL files.
class SampleFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
};
