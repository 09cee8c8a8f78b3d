/*
 * Adds usage tracking to a host: createTables runs the usage schema script in the data library,
 * and install registers two list programs, the usage commands, SQL functions, one background
 * repository writer and a per-session collector. Every session's UsageCollector hands its
 * statements to that one shared writer.
 */
#include "hostsim/usage/UsageFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/usage/ListAddressesProgram.h"
#include "hostsim/usage/ListJobsProgram.h"
#include "hostsim/usage/RepositoryWriter.h"
#include "hostsim/usage/UsageCollector.h"
#include "hostsim/usage/UsageCommands.h"
#include "hostsim/usage/UsageTables.h"

bool UsageFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.runScript(HostNames::dataLibrary, UsageTables::schema(), error);
}

void UsageFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    registries.programs().add(QStringLiteral("YKLSTIPS"), std::make_shared<ListAddressesProgram>());
    registries.programs().add(QStringLiteral("YKLSTJOB"), std::make_shared<ListJobsProgram>());
    // The first lambda only tests the command; the second checks authority and then runs a fresh
    // UsageCommands for this one command.
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return UsageCommands::handles(command); },
        [](const HostCommand &command, CommandJob &job, HostMessage *error) {
            const HostAuthority &authority = job.host.authority();
            // They change the usage tables for the job's user, so only for who may
            // change them with SQL.
            if (!authority.allows(job.userId, ObjectOperation::Change, HostNames::dataLibrary,
                                  QStringLiteral("YKDBPROF"), error))
                return false;
            // Captures authority by reference, which holds because the UsageCommands using it
            // lives only until the call below returns.
            const auto keeps = [&authority](const QString &table) {
                return authority.keepsRowWriters(HostNames::dataLibrary, table);
            };
            return UsageCommands(job.host.storage(), keeps).run(command, error);
        });
    host.addSqlFunctions(&UsageTables::registerFunctions);
    // Created once at install; each collector factory call captures the shared pointer, keeping
    // the writer alive as long as the factory.
    const auto writer = std::make_shared<RepositoryWriter>(host.storage());
    host.addBackgroundWriter(writer);
    registries.addSessionObserver([writer](HostSession &session) {
        // The session is captured by reference and read at each call, so the identity reflects the
        // session's current user and address, and the collector must not outlive its session.
        return std::make_unique<UsageCollector>(session.context().storage(), *writer, session.jobLog(), [&session] {
            JobIdentity job = JobIdentity::fromJobName(session.jobName());
            job.currentUser = session.userId();
            job.address = session.clientAddress();
            return job;
        });
    });
}
