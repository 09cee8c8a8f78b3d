/*
 * Creates the report tables by running ReportTables' script in the data library, returning its
 * failure through `error`.
 */
#include "hostsim/reports/ReportsFeature.h"

#include "hostsim/reports/ReportTables.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

bool ReportsFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.runScript(HostNames::dataLibrary, ReportTables::schema(), error);
}
