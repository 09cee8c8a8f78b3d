/*
 * Plugs the autonomic DBA into a host. createTables builds its schema through AutoDbaTables.
 * install registers the YKFEEDBACK program and a host command handler. The handler claims a
 * command when AutoDbaCommands::handles accepts it, checks that the caller may change YKADVICE in
 * the data library, and then runs the command as that user and job under the host's discovery time
 * limit.
 */
#include "hostsim/autodba/AutoDbaFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/autodba/AutoDbaCommands.h"
#include "hostsim/autodba/AutoDbaTables.h"
#include "hostsim/autodba/FeedbackProgram.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"

bool AutoDbaFeature::createTables(const HostStorage &storage, QString *error) const
{
    return AutoDbaTables(storage).create(error);
}

void AutoDbaFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    registries.programs().add(QStringLiteral("YKFEEDBACK"), std::make_shared<FeedbackProgram>());
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return AutoDbaCommands::handles(command); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            // They write the advice on a connection of their own, so only for who may
            // change it with SQL.
            if (!job.host.authority().allows(job.userId, ObjectOperation::Change, HostNames::dataLibrary,
                                             QStringLiteral("YKADVICE"), error))
                return false;
            // Reached only after the authority check passes. A fresh AutoDbaCommands is built for
            // each command from the caller's user id, job name and the time limit in host
            // settings, which is held in milliseconds.
            return AutoDbaCommands(job.host.storage(), job.userId, job.jobName,
                                   std::chrono::milliseconds(job.host.settings().discoveryTimeLimitMs))
                .run(command, error);
        });
}
