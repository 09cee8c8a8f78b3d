#include "hostsim/advisor/AdvisorFeature.h"

#include "hostsim/advisor/AdviseCommand.h"
#include "hostsim/advisor/AdvisorTables.h"
#include "hostsim/advisor/DemoProfile.h"
#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

bool AdvisorFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.runScript(HostNames::dataLibrary, AdvisorTables::schema(), error)
           && DemoProfile(storage).create(error);
}

void AdvisorFeature::install(HostContext &host) const
{
    // The analyses use the tables' counts the host keeps.
    host.registries().hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return AdviseCommand::handles(command); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            // It writes the advice on a connection of its own, so only for who may
            // change it with SQL.
            if (!job.host.authority().allows(job.userId, ObjectOperation::Change, HostNames::dataLibrary,
                                             QStringLiteral("YKADVIX"), error))
                return false;
            return AdviseCommand(job.host.storage(), job.sql, job.host.tableCounts()).run(command, error);
        });
}
