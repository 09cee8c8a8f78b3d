#pragma once

#include "hostsim/server/HostFeature.h"

// Usage analysis: the fact table fed from the repository and the procedure that
// drops the objects the analysis generated.
class AnalysisFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
