#include "hostsim/autodbaexec/AutoDbaExecFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/autodba/AutoDbaCommands.h"
#include "hostsim/autodbaexec/AdviceExecutor.h"
#include "hostsim/autodbaexec/AutoDbaExecCommands.h"
#include "hostsim/autodbaexec/AutoDbaExecTables.h"
#include "hostsim/autodbaexec/AutoDbaJobQueue.h"
#include "hostsim/autodbaexec/AutoExecHostProgram.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"

bool AutoDbaExecFeature::createTables(const HostStorage &storage, QString *error) const
{
    return AutoDbaExecTables(storage).create(error);
}

void AutoDbaExecFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    registries.programs().add(QStringLiteral("YKAUTOEXEC"), std::make_shared<AutoExecHostProgram>());
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return AutoDbaExecCommands::handles(command); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            // They change the product's tables on a connection of their own, so only
            // for who may change those tables with SQL.
            if (!job.host.authority().allows(job.userId, ObjectOperation::Change, HostNames::dataLibrary,
                                             AutoDbaExecCommands::changedTable(command), error))
                return false;
            return AutoDbaExecCommands(job.host.storage(), job.userId, job.jobName).run(command, error);
        });
    registries.addJobQueue(std::make_shared<AutoDbaJobQueue>());
    host.authority().keepRowWriters(HostNames::systemLibrary, QStringLiteral("HSJOBQ"));
    // A queued job carries out advice with its user's authority: only advice that user wrote last.
    host.authority().keepRowWriters(HostNames::dataLibrary, QStringLiteral("YKADVICE"));
    // Each action is the user's who asked for it, as every other way of carrying out advice.
    AutoDbaCommands::setExecutor([](const HostStorage &storage, const QString &user, const QString &job,
                                    HostMessage *error) {
        AdviceExecutor executor(storage, user, job);
        if (!executor.open(error))
            return false;
        executor.executePermitted();
        return true;
    });
}
