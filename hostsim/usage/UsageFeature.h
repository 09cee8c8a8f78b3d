#pragma once

#include "hostsim/server/HostFeature.h"

// Usage tracking: the profile and repository tables, their commands, YKLSTIPS,
// ConvertIpToNumeric, and the collection of each session's statements through the
// host's one repository writer.
class UsageFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
