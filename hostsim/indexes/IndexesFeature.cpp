#include "hostsim/indexes/IndexesFeature.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/indexes/IndexCommands.h"
#include "hostsim/indexes/IndexTables.h"
#include "hostsim/server/HostContext.h"

bool IndexesFeature::createTables(const HostStorage &storage, QString *error) const
{
    return IndexTables(storage).create(error);
}

void IndexesFeature::install(HostContext &host) const
{
    host.registries().hostCommands().add(
        [](const HostCommand &command, CommandJob &job) { return IndexCommands::handles(command, job.host.storage()); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            return IndexCommands(job.host, job.sql).run(command, job.jobName, error);
        });
}
