/*
 * Default feature hooks: making tables succeeds without doing anything, and installing registers
 * nothing.
 */
#include "hostsim/server/HostFeature.h"

bool HostFeature::createTables(const HostStorage &, QString *) const
{
    return true;
}

void HostFeature::install(HostContext &) const
{
}
