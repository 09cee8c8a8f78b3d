#pragma once

#include "hostsim/server/HostFeature.h"

// SQL held in host objects: the programs' and packages' SQL with PRTSQLINF listings
// (YKSPDSPCMD), query definitions, source files of QTEMP, overrides, and CLRLIB.
class SqlSourcesFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
