#include "hostsim/CoreFeature.h"

#include "hostsim/catalogue/CatalogueUpkeep.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/handlers/CorePrograms.h"
#include "hostsim/scheduler/ScheduleTables.h"
#include "hostsim/scheduler/Scheduler.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/RecordWriter.h"
#include "hostsim/storage/HostNames.h"

namespace {

// The product's own tables: its data library's tables are changed by whom the
// database tools privilege allows; the privileges and the command log by the security
// officer only (the product's programs write the log), who alone reads the log too.
void guardProductTables(HostAuthority &authority)
{
    authority.guardLibrary(HostNames::dataLibrary, QStringLiteral("DBE"));
    for (const QString &table : {QStringLiteral("YKPRIV"), QStringLiteral("YKPRIVUSR"), QStringLiteral("YKCMDLOG")})
        authority.guardTable(HostNames::dataLibrary, table, QString());
    authority.guardReading(HostNames::dataLibrary, QStringLiteral("YKCMDLOG"));
    // A schedule entry runs as the user who wrote it.
    authority.keepRowWriters(HostNames::dataLibrary, QStringLiteral("YKSCD"));
}

} // namespace

bool CoreFeature::createTables(const HostStorage &storage, QString *error) const
{
    return ScheduleTables(storage).create(error);
}

void CoreFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    CorePrograms::addTo(registries.programs());
    registries.hostCommands().add(
        [](const HostCommand &command, CommandJob &) { return command.name() == QLatin1String("SBMJOB"); },
        Scheduler::submitJob);
    registries.addDefinitionObserver(std::make_shared<CatalogueUpkeep>());
    guardProductTables(host.authority());
    // Records kept before the last stop go into their libraries first.
    registries.addStartTask([](HostContext &context, QStringList *warnings) { context.records().resume(warnings); });
}
