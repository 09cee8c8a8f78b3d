#pragma once

#include "hostsim/server/HostFeature.h"

// Index creation on the host: the index tools' tables, source files and their members,
// and the commands that make libraries, members, locks and indexes.
class IndexesFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
