/*
 * Wires waits into the host. It builds one HostMutexes and one SemaphoreSets and shares them
 * between the wait commands and the wait-list programs, so both see the same objects. It then
 * registers those commands and programs.
 */
#include "hostsim/waits/WaitsFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/waits/HostMutexes.h"
#include "hostsim/waits/LockWaitsProgram.h"
#include "hostsim/waits/MutexWaitsProgram.h"
#include "hostsim/waits/SemaphoreProgram.h"
#include "hostsim/waits/SemaphoreSets.h"
#include "hostsim/waits/WaitCommands.h"

void WaitsFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    const HostAuthority &authority = host.authority();
    // Who may act on a user's semaphore set or mutex: that user, or who controls its jobs.
    const auto mayAct = [&authority](const QString &user, const QString &owner) {
        return authority.mayControlJob(user, owner);
    };
    const HostSettings &settings = host.settings();
    const auto mutexes = std::make_shared<HostMutexes>(host.jobs(), mayAct, settings.mutexesPerUser,
                                                       settings.mutexesPerHost);
    const auto semaphores = std::make_shared<SemaphoreSets>(mayAct, settings.semaphoreSetsPerUser,
                                                            settings.semaphoreSetsPerHost);
    const auto commands = std::make_shared<WaitCommands>(mutexes, semaphores);
    // The first callable claims a command for this handler and the second runs it. The shared_ptr
    // capture keeps the command object alive as long as the registry holds the handler.
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return WaitCommands::handles(command); },
        [commands](const HostCommand &command, CommandJob &job, HostMessage *error) {
            return commands->run(command, job, error);
        });
    registries.programs().add(QStringLiteral("YKLOCKCF"), std::make_shared<LockWaitsProgram>());
    // The same stores the commands change, so these lists show their waiters.
    registries.programs().add(QStringLiteral("YKMTXWAIT"), std::make_shared<MutexWaitsProgram>(mutexes));
    registries.programs().add(QStringLiteral("YKSEMWAIT"), std::make_shared<SemaphoreProgram>(semaphores));
}
