/*
 * Finds host systems that are not configured yet, in a fixed order. It reads ODBC data sources of
 * the Hit and ShowCase drivers first, then the systems of Client Access environments under
 * HKEY_CURRENT_USER. Both sources pass each name through entry(). entry() drops names that are
 * already configured in any case or that HostSystems::checkName refuses, and merges repeated names
 * into one Found. A later finding replaces all three flags, but changes address and user only with
 * non-empty text. enabled() and disable() read and write the AUTOCONFIG value that decides whether
 * TAutoConfigForm runs this discovery.
 */
#include "clientshell/systems/SystemDiscovery.h"

#include "platform/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "clientshell/systems/OdbcProviders.h"
#include "platform/OdbcSources.h"
#include "platform/Registry.h"

namespace {

const QString kAutoConfig = QStringLiteral("AUTOCONFIG");

bool isConfigured(const QStringList &configured, const QString &name)
{
    return configured.contains(name, Qt::CaseInsensitive);
}

// The entry of `name` in any letter case, appended when it is new. Names that could
// not be a system's key are passed over.
TSourceInfo *entry(QList<SystemDiscovery::Found> &found, const QStringList &configured, const QString &name)
{
    // A null result tells both callers to skip the name. Example: ODBC gives "as1" and then Client
    // Access gives "AS1"; both land in one entry whose name stays "as1".
    if (isConfigured(configured, name) || !HostSystems::checkName(name).ok())
        return nullptr;
    for (SystemDiscovery::Found &item : found) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item.info;
    }
    found.append({name, TSourceInfo()});
    // The pointer is used by the caller before its next call to entry, because a later append may
    // move the items.
    return &found.last().info;
}

void takeIfPresent(QString &target, const QString &text)
{
    // Empty text keeps the earlier value, so a later source without an address does not erase one
    // found before.
    if (!text.isEmpty())
        target = text;
}

void setFlags(TSourceInfo &info, bool ibmCa, bool hitOdbc, bool showCaseOdbc)
{
    // All three flags are replaced, so a system found in both places keeps only the last source's
    // flags. A Hit source followed by Client Access ends with IbmCa true and HitOdbc false.
    info.IbmCa = ibmCa;
    info.HitOdbc = hitOdbc;
    info.ShowCaseOdbc = showCaseOdbc;
}

} // namespace

bool SystemDiscovery::enabled()
{
    Registry registry(Registry::Root::LocalMachine);
    // The key is opened read-only, so asking never creates it. A missing key or a missing value
    // means enabled.
    if (!registry.openKeyReadOnly(FamilyKey::path()) || !registry.valueExists(kAutoConfig))
        return true;
    return registry.readBool(kAutoConfig, true);
}

bool SystemDiscovery::disable()
{
    Registry registry(Registry::Root::LocalMachine);
    // When the family key cannot be opened or created, nothing is written and false is returned.
    return registry.openKey(FamilyKey::path(), true) && registry.writeBool(kAutoConfig, false);
}

QString SystemDiscovery::clientAccessKey()
{
    return QStringLiteral("\\Software\\IBM\\Client Access\\CurrentVersion\\Internal_Components"
                          "\\Communication\\Environments");
}

QList<SystemDiscovery::Found> SystemDiscovery::discover()
{
    // HostSystems::names() creates the Systems key when it is missing. The list is read once for
    // both passes.
    const QStringList configured = HostSystems::names();
    QList<Found> found;
    addOdbcSources(found, configured);
    addClientAccessSystems(found, configured);
    return found;
}

void SystemDiscovery::addOdbcSources(QList<Found> &found, const QStringList &configured)
{
    using Scope = OdbcSources::Scope;
    for (Scope scope : {Scope::User, Scope::System}) {
        for (const QString &source : OdbcSources::dataSources(scope)) {
            // A source without a Driver value is skipped before its driver file is looked up.
            if (!OdbcSources::hasValue(scope, source, QStringLiteral("Driver")))
                continue;
            const QString file = OdbcSources::driverFile(scope, source);
            const bool hit = OdbcSources::sameDriverFile(file, OdbcProviders::hitDriverFile());
            const bool showCase = OdbcSources::sameDriverFile(file, OdbcProviders::showCaseDriverFile());
            // A Hit source names its host in Server and a ShowCase source names it in System. A
            // source of neither driver is skipped, and so is one that lacks that value.
            const QString nameValue = hit ? QStringLiteral("Server") : QStringLiteral("System");
            if ((!hit && !showCase) || !OdbcSources::hasValue(scope, source, nameValue))
                continue;
            // The name is trimmed, so "AS1 " and "AS1" are one system.
            TSourceInfo *info = entry(found, configured, OdbcSources::value(scope, source, nameValue).trimmed());
            if (!info)
                continue;
            setFlags(*info, false, hit, showCase);
            const auto read = [&](const char *name) {
                return OdbcSources::value(scope, source, QLatin1String(name));
            };
            // For ShowCase the System value serves as both the name and the address. The user
            // comes from User ID for Hit and from LastUser for ShowCase.
            takeIfPresent(info->IpAddr, hit ? read("Host IP Address") : read("System"));
            takeIfPresent(info->User, hit ? read("User ID") : read("LastUser"));
        }
    }
}

void SystemDiscovery::addClientAccessSystems(QList<Found> &found, const QStringList &configured)
{
    Registry environments(Registry::Root::CurrentUser);
    // Without the Client Access key this pass adds nothing.
    if (!environments.openKeyReadOnly(clientAccessKey()))
        return;
    for (const QString &environment : environments.keyNames()) {
        const QString environmentKey = clientAccessKey() + QLatin1Char('\\') + environment;
        Registry systems(Registry::Root::CurrentUser);
        if (!systems.openKeyReadOnly(environmentKey))
            continue;
        for (const QString &system : systems.keyNames()) {
            // Key names are upper-cased, so a Client Access system "as1" is offered as "AS1"
            // unless an ODBC source has already added it in another case.
            TSourceInfo *info = entry(found, configured, system.toUpper());
            Registry values(Registry::Root::CurrentUser);
            if (!info || !values.openKeyReadOnly(environmentKey + QLatin1Char('\\') + system))
                continue;
            setFlags(*info, true, false, false);
            takeIfPresent(info->IpAddr, values.readString(QStringLiteral("IP Address")));
            takeIfPresent(info->User, values.readString(QStringLiteral("User ID")));
        }
    }
}
