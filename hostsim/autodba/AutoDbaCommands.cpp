/*
 * Runs the AUTODBA and DISCOVER commands for one user and job. run checks the command's option or
 * file filter, then hands discovery to an AutoDbaDiscovery built for each call with the stored
 * time limit. The actions half goes to a process-wide executor set through setExecutor. When no
 * executor is set, runActions succeeds only if the YKCONFIG settings permit no action. Each
 * failure comes back as a HostMessage with a false return.
 */
#include "hostsim/autodba/AutoDbaCommands.h"

#include "hostsim/autodba/AutoDbaDiscovery.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

AutoDbaCommands::Executor &executor()
{
    // One function-local executor is shared by every AutoDbaCommands. setExecutor replaces it for
    // all later runs, and an empty one sends actions to the permission check instead.
    static AutoDbaCommands::Executor handler;
    return handler;
}

HostMessage invalidValue(const QString &value, const QString &keyword)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, keyword)};
}

} // namespace

void AutoDbaCommands::setExecutor(Executor handler)
{
    executor() = std::move(handler);
}

AutoDbaCommands::AutoDbaCommands(const HostStorage &storage, const QString &user, const QString &job,
                                 std::chrono::milliseconds discoveryLimit)
    : m_storage(storage)
    , m_user(user)
    , m_job(job)
    , m_discoveryLimit(discoveryLimit)
{
}

bool AutoDbaCommands::handles(const HostCommand &command)
{
    return command.name() == QLatin1String("AUTODBA") || command.name() == QLatin1String("DISCOVER");
}

bool AutoDbaCommands::run(const HostCommand &command, HostMessage *error)
{
    AutoDbaDiscovery discovery(m_storage, m_job, m_discoveryLimit);
    if (command.name() == QLatin1String("DISCOVER")) {
        // The filter is trimmed and uppercased before it is split, so a lowercase library/object
        // is validated and passed on in uppercase.
        const QString filter = command.argument(QStringLiteral("FILEFILTER"), 0).trimmed().toUpper();
        const auto [library, object] = HostCommand::qualifiedName(filter);
        static const QStringList librarySpecials = {QStringLiteral("*ALLUSR"), QStringLiteral("*ALL"),
                                                    QStringLiteral("*LIBL"), QStringLiteral("*CURLIB"),
                                                    QStringLiteral("*USRLIBL")};
        // A value starting with * must be one of the listed specials. Any other value must be a
        // valid name once one trailing * is dropped, so ABC* is checked as ABC, while *ABC is
        // rejected unless it is listed.
        const auto valid = [](const QString &name, const QStringList &specials) {
            if (name.startsWith(u'*'))
                return specials.contains(name);
            return HostNames::isValidName(name.endsWith(u'*') ? name.chopped(1) : name);
        };
        // The library may take any of the five library specials, the object only *ALL; CPD0084
        // quotes the whole filter text.
        if (!valid(library, librarySpecials) || !valid(object, {QStringLiteral("*ALL")})) {
            *error = invalidValue(filter, QStringLiteral("FILEFILTER"));
            return false;
        }
        return discovery.discoverAdHoc(library, object, error);
    }
    const QString option = command.argument(QStringLiteral("OPTION"), 0).trimmed().toUpper();
    if (option == QLatin1String("*DISCOVERY"))
        return discovery.discoverAll(error);
    if (option == QLatin1String("*ACTIONS"))
        return runActions(error);
    // The && runs actions only after a successful discovery; a discovery failure leaves its own
    // message in error.
    if (option == QLatin1String("*BOTH"))
        return discovery.discoverAll(error) && runActions(error);
    *error = invalidValue(option, QStringLiteral("OPTION"));
    return false;
}

// With no permission granted there is nothing to carry out; a granted one needs
// the executor.
bool AutoDbaCommands::runActions(HostMessage *error)
{
    // A set executor decides alone, even when no action is permitted.
    if (executor())
        return executor()(m_storage, m_user, m_job, error);
    if (!anyActionPermitted())
        return true;
    *error = {QStringLiteral("CPF9898"), QStringLiteral("Autonomic DBA actions cannot be carried out on this host.")};
    return false;
}

bool AutoDbaCommands::anyActionPermitted() const
{
    ResultTable found;
    SqlError failure;
    // Counts pairs of YKCONFIG rows: property 83 set to *YES joined with each property from 100
    // through 299 set to *YES, so the count is above zero only when both hold. A failed query
    // leaves no rows and reads as not permitted, which lets runActions succeed.
    SqliteConnection::runOnce(m_storage.libraryPath(HostNames::dataLibrary),
                              QStringLiteral("SELECT COUNT(*) FROM YKCONFIG M, YKCONFIG P WHERE M.CPROPERTY = 83 AND "
                                             "M.CVALUE = '*YES' AND P.CPROPERTY BETWEEN 100 AND 299 AND P.CVALUE = '*YES'"),
                              {}, &found, &failure);
    return !found.rows.isEmpty() && found.rows.first().first().toInt() > 0;
}
