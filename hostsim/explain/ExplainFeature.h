#pragma once

#include "hostsim/server/HostFeature.h"

// Explains: YKEXPLAIN and the commands that prepare a job's explains and queries
// (database monitor, query attributes, query options, library list).
class ExplainFeature : public HostFeature
{
public:
    void install(HostContext &host) const override;
};
