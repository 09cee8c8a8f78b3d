/*
 * Registers YKEXPLAIN as a program and a host command handler whose predicate is
 * ExplainCommands::handles; each claimed command runs on a fresh ExplainCommands built from the
 * job's SQL runner and whether the job's user holds job control authority.
 */
#include "hostsim/explain/ExplainFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/explain/ExplainCommands.h"
#include "hostsim/explain/ExplainProgram.h"
#include "hostsim/server/HostContext.h"

void ExplainFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    registries.programs().add(QStringLiteral("YKEXPLAIN"), std::make_shared<ExplainProgram>());
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return ExplainCommands::handles(command); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            return ExplainCommands(job.sql, job.host.authority().hasJobControl(job.userId)).run(command, error);
        });
}
