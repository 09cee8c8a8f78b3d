/*
 * Connects the SQL-sources parts to the host: createTables runs the init-time table and sample
 * creation, and install registers the YKSPDSPCMD program and two pairs of command handlers, each
 * pair made of a test of whether it handles a command and a runner.
 */
#include "hostsim/sqlsources/SqlSourcesFeature.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sqlsources/ClearLibraryCommand.h"
#include "hostsim/sqlsources/SourceCommands.h"
#include "hostsim/sqlsources/SqlListingProgram.h"
#include "hostsim/sqlsources/SqlSourceObjects.h"

bool SqlSourcesFeature::createTables(const HostStorage &storage, QString *error) const
{
    return SqlSourceObjects(storage).create(error);
}

void SqlSourcesFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    registries.programs().add(QStringLiteral("YKSPDSPCMD"), std::make_shared<SqlListingProgram>());
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &job) {
            // A fresh SourceCommands is built from the job's SQL runner and storage for each test
            // and each run, so no state carries over between commands.
            return SourceCommands(job.sql, job.host.storage()).handles(command);
        },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            return SourceCommands(job.sql, job.host.storage()).run(command, error);
        });
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return ClearLibraryCommand::handles(command); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            return ClearLibraryCommand(job.sql, job.host.authority()).run(command, error);
        });
}
