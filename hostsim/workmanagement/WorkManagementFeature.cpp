#include "hostsim/workmanagement/WorkManagementFeature.h"

#include "hostsim/server/HostContext.h"
#include "hostsim/workmanagement/ActiveJobsProgram.h"
#include "hostsim/workmanagement/PushProgram.h"
#include "hostsim/workmanagement/SeededJobs.h"

void WorkManagementFeature::install(HostContext &host) const
{
    const auto pushed = std::make_shared<PushedConnections>();
    host.programs().add(QStringLiteral("YKACTODBC"), std::make_shared<ActiveJobsProgram>(pushed));
    host.programs().add(QStringLiteral("YKIP"), std::make_shared<PushProgram>(pushed));
    if (host.settings().seedJobs)
        SeededJobs::addTo(host);
}
