#include "hostsim/indexes/IndexesFeature.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/indexes/IndexCommands.h"
#include "hostsim/indexes/IndexTables.h"
#include "hostsim/indexes/SourceFileUpkeep.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"

#include <memory>

bool IndexesFeature::createTables(const HostStorage &storage, QString *error) const
{
    return IndexTables(storage).create(error);
}

void IndexesFeature::install(HostContext &host) const
{
    // YKCRTIDX runs the statements these rows hold as the job that calls it: it runs
    // only those its own user wrote.
    for (const char *table : {"YKIXMIDX", "YKSQL"})
        host.authority().keepRowWriters(HostNames::dataLibrary, QLatin1String(table));
    host.registries().addDefinitionObserver(std::make_shared<SourceFileUpkeep>());
    host.registries().hostCommands().add(
        [](const HostCommand &command, CommandJob &job) { return IndexCommands::handles(command, job.host.storage()); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            return IndexCommands(job.host, job.sql).run(command, job.jobName, error);
        });
}
