#include "hostsim/workmanagement/WorkManagementFeature.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/workmanagement/ActiveJobsProgram.h"
#include "hostsim/workmanagement/JobCommands.h"
#include "hostsim/workmanagement/JobFolders.h"
#include "hostsim/workmanagement/PushProgram.h"
#include "hostsim/workmanagement/SeededJobs.h"

bool WorkManagementFeature::createTables(const HostStorage &storage, QString *error) const
{
    return JobFolders(storage).create(error);
}

void WorkManagementFeature::install(HostContext &host) const
{
    host.hostCommands().add([](const HostCommand &command, CommandJob &) { return JobCommands::handles(command); },
                            JobCommands::run);
    const auto pushed = std::make_shared<PushedConnections>();
    host.programs().add(QStringLiteral("YKACTODBC"), std::make_shared<ActiveJobsProgram>(pushed));
    host.programs().add(QStringLiteral("YKIP"), std::make_shared<PushProgram>(pushed));
    if (host.settings().seedJobs)
        SeededJobs::addTo(host);
}
