/*
 * Gives the report data source code what it needs for each provider: the driver file it
 * recognises, whether an installed driver uses that file, the driver name, and the full set of
 * values for a new data source. isInstalled goes through OdbcSources::installedDrivers and
 * compares each driver's library with the provider's file using sameDriverFile. values chooses one
 * of two fixed value lists by provider. reportDataSources filters user data sources and then
 * system ones by the driver files named under the ValidODBC family subkey.
 */
#include "clientshell/systems/OdbcProviders.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

namespace {

const QString kAutoCreated = QStringLiteral("Auto-created by Quillantrex Technology, Inc");

// Any provider other than Ibm maps to the Hit file, so a new enum value also needs its own branch
// here, in driverName and in values.
QString providerFile(OdbcProviders::Provider provider)
{
    return provider == OdbcProviders::Provider::Ibm ? OdbcProviders::ibmDriverFile()
                                                    : OdbcProviders::hitDriverFile();
}

QStringList acceptedDriverFiles()
{
    Registry registry(Registry::Root::LocalMachine);
    // Passing true creates ValidODBC when it is missing. A failed open gives an empty list, and
    // reportDataSources then returns nothing.
    if (!registry.openKey(FamilyKey::sub(QStringLiteral("ValidODBC")), true))
        return {};
    // The accepted files are the value names, and their data is ignored: a value named CWBODBC.DLL
    // accepts that driver whatever it holds.
    return registry.valueNames();
}

} // namespace

QString OdbcProviders::ibmDriverFile()
{
    return QStringLiteral("CWBODBC.DLL");
}

QString OdbcProviders::hitDriverFile()
{
    return QStringLiteral("HSOPT32.DLL");
}

QString OdbcProviders::showCaseDriverFile()
{
    return QStringLiteral("SCODBC32.DLL");
}

bool OdbcProviders::isInstalled(Provider provider)
{
    const QStringList drivers = OdbcSources::installedDrivers();
    return std::any_of(drivers.cbegin(), drivers.cend(), [provider](const QString &driver) {
        const QString library = OdbcSources::driverLibrary(driver);
        // A driver with no library is skipped instead of compared, so an entry without a library
        // never counts as the provider's.
        return !library.isEmpty() && OdbcSources::sameDriverFile(library, providerFile(provider));
    });
}

QString OdbcProviders::driverName(Provider provider)
{
    return provider == Provider::Ibm ? OdbcSources::ibmDriverName() : OdbcSources::hitDriverName();
}

OdbcSources::Values OdbcProviders::values(Provider provider, const QString &system, const QString &ipAddress,
                                          const QString &dataLibrary)
{
    const QString driver = driverName(provider);
    // The Ibm set has five values and no address: the host is named only by System. The
    // dataLibrary may be empty, and it is written as it is.
    if (provider == Provider::Ibm) {
        return {{QStringLiteral("Driver"), driver},
                {QStringLiteral("System"), system},
                {QStringLiteral("Description"), kAutoCreated},
                {QStringLiteral("DefaultLibraries"), dataLibrary},
                {QStringLiteral("ForceTranslation"), QStringLiteral("1")}};
    }
    // SystemDiscovery reads a Hit source's system back from Server, its address from Host IP
    // Address and its user from User ID. Renaming these keys changes what discovery finds. User ID
    // is written empty here.
    return {{QStringLiteral("Server"), system},
            {QStringLiteral("Driver"), driver},
            {QStringLiteral("APPCRouter"), QStringLiteral("10- TCP/IP Native")},
            {QStringLiteral("CodePage"), QStringLiteral("037- US/Canada/Australia/N.Z.")},
            {QStringLiteral("CommitLevel"), QStringLiteral("0 - None")},
            {QStringLiteral("ConvCCSID"), QStringLiteral("0 - Don't Convert To Char CCSID 65535")},
            {QStringLiteral("Database"), dataLibrary},
            {QStringLiteral("DESC"), kAutoCreated},
            {QStringLiteral("HiT Hourglass"), QStringLiteral("1 - Use HiT Hourglass")},
            {QStringLiteral("Host IP Address"), ipAddress},
            {QStringLiteral("List all Libraries"), QStringLiteral("0 - Don't list all libraries")},
            {QStringLiteral("Mode Name"), QStringLiteral("QSERVER")},
            {QStringLiteral("Network Name"), QStringLiteral("APPN")},
            {QStringLiteral("Package"), QStringLiteral("1,1,<Default>/<Default>")},
            {QStringLiteral("ReadOnly"), QStringLiteral("0")},
            {QStringLiteral("SQLSpecialColumns"), QStringLiteral("0 - Don't use SQLSpecialColumns")},
            {QStringLiteral("SQLStatistics"), QStringLiteral("1 - Use SQLStatistics")},
            {QStringLiteral("User ID"), QString()}};
}

QStringList OdbcProviders::reportDataSources()
{
    const QStringList accepted = acceptedDriverFiles();
    QStringList result;
    // User scope comes first, so user sources lead the result. Example: user source A and system
    // source B both use an accepted file, which gives [A, B].
    for (OdbcSources::Scope scope : {OdbcSources::Scope::User, OdbcSources::Scope::System}) {
        for (const QString &source : OdbcSources::dataSources(scope)) {
            const QString file = OdbcSources::driverFile(scope, source);
            for (const QString &driver : accepted) {
                if (OdbcSources::sameDriverFile(file, driver))
                    result << source;
            }
        }
    }
    return result;
}
