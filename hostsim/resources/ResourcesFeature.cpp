/*
 * Creates the resource tables and connects the resource governor to the host. install() guards the
 * policy tables and the tracking log. It creates one ExitInstallation, shared by the YKRVINST
 * program, the ADDRVEXIT/RMVRVEXIT handler and every guard. It also creates one GovernorBook,
 * which YKAUDOPR reloads and every request and script guard reads, so a reload reaches existing
 * sessions without their guards being rebuilt.
 */
#include "hostsim/resources/ResourcesFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/policies/PolicyReloadProgram.h"
#include "hostsim/resources/ExitInstallation.h"
#include "hostsim/resources/ExitListProgram.h"
#include "hostsim/resources/GovernorBook.h"
#include "hostsim/resources/ResourceGuard.h"
#include "hostsim/resources/ResourceTables.h"
#include "hostsim/resources/ScriptGovernor.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

bool isExitCommand(const HostCommand &command)
{
    // Only these two commands, and only with a FUNCTION keyword, reach the handler below.
    return (command.name() == QLatin1String("ADDRVEXIT") || command.name() == QLatin1String("RMVRVEXIT"))
        && command.hasKeyword(QStringLiteral("FUNCTION"));
}

// ADDRVEXIT FUNCTION(*cmd) installs the policy manager of a command, RMVRVEXIT removes it;
// only those who may change the resource policies may.
CommandRegistry::Run exitCommand(std::shared_ptr<ExitInstallation> exits)
{
    return [exits](const HostCommand &command, CommandJob &job, HostMessage *error) {
        const HostAuthority &authority = job.host.authority();
        // The security officer passes without the privilege. Anyone else needs the resources
        // privilege, and a refusal names the command as a *CMD object in the program library.
        if (!authority.isSecurityOfficer(job.userId)
            && !authority.hasPrivilege(job.userId, ResourcesFeature::resourcesPrivilege(), HostAuthority::Unlisted::Refused)) {
            *error = HostAuthority::refusal(HostNames::programLibrary, command.name(), QStringLiteral("*CMD"));
            return false;
        }
        const QString function = command.value(QStringLiteral("FUNCTION")).toUpper();
        // The value must start with '*'. The rest, NAME for FUNCTION(*NAME), must be one of the
        // commands ExitInstallation knows.
        const QString exit = function.mid(1);
        if (!function.startsWith(u'*') || !ExitInstallation::commands().contains(exit)) {
            *error = {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter FUNCTION not valid.").arg(function)};
            return false;
        }
        QString failure;
        // ADDRVEXIT installs and RMVRVEXIT removes; the installation's own failure text is passed
        // on in CPF9898.
        if (!exits->setInstalled(exit, command.name() == QLatin1String("ADDRVEXIT"), &failure)) {
            *error = {QStringLiteral("CPF9898"), QStringLiteral("Policy manager of %1 not changed: %2").arg(exit, failure)};
            return false;
        }
        return true;
    };
}

} // namespace

QString ResourcesFeature::resourcesPrivilege()
{
    return QStringLiteral("EDITUARES");
}

bool ResourcesFeature::createTables(const HostStorage &storage, QString *error) const
{
    // The system library's schema runs only if the data library's schema succeeded, so error holds
    // the first failure.
    return storage.runScript(HostNames::dataLibrary, ResourceTables::dataLibrarySchema(), error)
        && storage.runScript(HostNames::systemLibrary, ResourceTables::systemLibrarySchema(), error);
}

void ResourcesFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    // The frames, templates and assignments change only for those who hold the resource
    // policy privilege, or the security officer, whatever the client checked.
    for (const char *table : {"YKTIME", "YKMONRES", "YKTEMPLSEC", "YKTEMPLRES", "YKTEMPLACT", "YKTEMPLAUD"})
        host.authority().guardTable(HostNames::dataLibrary, QLatin1String(table), ResourcesFeature::resourcesPrivilege(),
                                    HostAuthority::Unlisted::Refused);
    // The governor's tracking log is its record: nobody's SQL changes it.
    host.authority().guardRecords(HostNames::dataLibrary, QStringLiteral("YKRVLOG"), {ResourcesFeature::resourcesPrivilege()});
    const auto exits = std::make_shared<ExitInstallation>(host.storage());
    registries.programs().add(QStringLiteral("YKRVINST"), std::make_shared<ExitListProgram>(exits));
    registries.hostCommands().add([](const HostCommand &command, CommandJob &) { return isExitCommand(command); },
                                  exitCommand(exits));
    const auto book = std::make_shared<GovernorBook>();
    const auto reload
        = std::dynamic_pointer_cast<PolicyReloadProgram>(registries.programs().find(QStringLiteral("YKAUDOPR")));
    Q_ASSERT(reload); // the policies feature is installed first
    // Templates are shared by profiles: every reload reads all assignments at once.
    reload->addReloader(QStringLiteral("RESOURCES"), [book](SqliteConnection &connection, const QString &, QString *error) {
        return book->reload(connection, error);
    });
    // Each session gets its own ResourceGuard around the shared book and exit installation.
    registries.addRequestGuard([book, exits](HostSession &session) {
        return std::make_unique<ResourceGuard>(session, book, exits);
    });
    registries.addScriptGuard([&host, book, exits](const QString &command,
                                                     SqlRunner &sql) -> std::unique_ptr<ScriptGuard> {
        const StatementGovernor::Interface &scripts = StatementGovernor::scripts();
        // Only the scripts interface's command gets a ScriptGovernor; any other command gets no
        // guard from here.
        if (command != scripts.exit)
            return nullptr;
        return std::make_unique<ScriptGovernor>(
            sql, StatementGovernor(host, scripts, book, exits, RequestRecords(host, sql)));
    });
}
