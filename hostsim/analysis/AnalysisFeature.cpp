/*
 * Adds usage analysis to the host: the fact table's schema is run in the data library, and the
 * procedure dropping analysis-generated objects is registered.
 */
#include "hostsim/analysis/AnalysisFeature.h"

#include "hostsim/analysis/AnalysisProcedures.h"
#include "hostsim/analysis/FactFeed.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

bool AnalysisFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.runScript(HostNames::dataLibrary, FactFeed::schema(), error);
}

void AnalysisFeature::install(HostContext &host) const
{
    // Registered under the drop routine's name; calls go to AnalysisProcedures::run.
    host.registries().procedures().add(AnalysisProcedures::dropRoutine, &AnalysisProcedures::run);
}
