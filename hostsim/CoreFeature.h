#pragma once

#include "hostsim/server/HostFeature.h"

// What every host has, installed like any feature and before them: the job schedule's
// tables, the core's host programs, SBMJOB, the upkeep of the catalogue files after
// definitions, and the guards of the product's own tables.
class CoreFeature : public HostFeature
{
public:
    bool createTables(const HostStorage &storage, QString *error) const override;
    void install(HostContext &host) const override;
};
