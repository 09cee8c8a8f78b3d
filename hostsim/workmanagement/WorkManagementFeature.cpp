/*
 * Installs work management into the host: the job command handler, the YK programs, and the seeded
 * jobs when the settings ask for them. createTables only creates the root of the job folders
 * through JobFolders.
 */
#include "hostsim/workmanagement/WorkManagementFeature.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/workmanagement/ActiveJobsProgram.h"
#include "hostsim/workmanagement/DisplayCommandProgram.h"
#include "hostsim/workmanagement/JobCommands.h"
#include "hostsim/workmanagement/JobFolders.h"
#include "hostsim/workmanagement/PlanCacheProgram.h"
#include "hostsim/workmanagement/PushProgram.h"
#include "hostsim/workmanagement/SeededJobs.h"
#include "hostsim/workmanagement/ServerLogProgram.h"
#include "hostsim/workmanagement/TempObjectsProgram.h"

bool WorkManagementFeature::createTables(const HostStorage &storage, QString *error) const
{
    return JobFolders(storage).create(error);
}

void WorkManagementFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    // JobCommands runs only the commands that its handles() accepts.
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return JobCommands::handles(command); }, JobCommands::run);
    // One store is shared: YKIP fills it, and YKACTODBC is given the same instance.
    const auto pushed = std::make_shared<PushedConnections>();
    registries.programs().add(QStringLiteral("YKACTODBC"), std::make_shared<ActiveJobsProgram>(pushed));
    registries.programs().add(QStringLiteral("YKIP"), std::make_shared<PushProgram>(pushed));
    // The YKSPDSPCMD already registered is looked up while the arguments are evaluated, before add
    // replaces it, and is handed to the new program.
    registries.programs().add(
        QStringLiteral("YKSPDSPCMD"),
        std::make_shared<DisplayCommandProgram>(registries.programs().find(QStringLiteral("YKSPDSPCMD"))));
    registries.programs().add(QStringLiteral("YKCACHEDMP"), std::make_shared<PlanCacheProgram>());
    registries.programs().add(QStringLiteral("YKQTEMPSTG"), std::make_shared<TempObjectsProgram>());
    registries.programs().add(QStringLiteral("YKJDELOG"), std::make_shared<ServerLogProgram>());
    if (host.settings().seedJobs)
        SeededJobs::addTo(host);
}
