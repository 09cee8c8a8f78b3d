// pilvaro-setup: the registry entries the database program needs before its first
// start, in the store PILVARO_REGISTRY names (default: the user's own).
//
//   pilvaro-setup install DIR
//       the family key: InstallDir DIR, DLOPATH DIR/layouts/, ReportPath DIR/reports/;
//       and the analysis catalogue with its initial reports
//   pilvaro-setup system NAME ADDRESS PORT [USER]
//       a host system reached over TCP with compression; USER is offered at sign-on
//   pilvaro-setup odbc NAME DATASOURCE DATABASE
//       the system's report data source: a user data source of the SQLite ODBC driver
//       over the database file (the simulator's data library), accepted for reports
//   pilvaro-setup renew
//       a damaged registry kept aside beside it, so that the next command starts a new one

#include "platform/FamilyKey.h"
#include "clientshell/systems/HostSystems.h"
#include "platform/Registry.h"
#include "usage/analysis/InitialCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: pilvaro-setup install DIR\n"
               "       pilvaro-setup system NAME ADDRESS PORT [USER]\n"
               "       pilvaro-setup odbc NAME DATASOURCE DATABASE\n"
               "       pilvaro-setup renew\n",
               stderr);
    return 2;
}

int fail(const QString &text)
{
    std::fprintf(stderr, "pilvaro-setup: %s\n", qPrintable(text));
    return 1;
}

// A folder value of the family key: the file name is appended to it directly.
QString folderValue(const QDir &dir, const QString &name)
{
    return dir.filePath(name) + QLatin1Char('/');
}

int install(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return fail(QStringLiteral("%1 is not a folder").arg(path));
    const QDir dir(info.absoluteFilePath());
    Registry family;
    if (!family.openKey(FamilyKey::path(), true))
        return fail(family.lastError());
    const bool written =
        family.writeString(QStringLiteral("InstallDir"), dir.absolutePath())
        && family.writeString(QStringLiteral("DLOPATH"), folderValue(dir, "layouts"))
        && family.writeString(QStringLiteral("ReportPath"), folderValue(dir, "reports"));
    if (!written)
        return fail(family.lastError());
    QString error;
    return InitialCatalogue::install(&error) ? 0 : fail(error);
}

int system(const QStringList &args)
{
    const QString &name = args.at(0);
    bool numeric = false;
    const uint port = args.at(2).toUInt(&numeric);
    if (!numeric || port == 0 || port > 65535)
        return fail(QStringLiteral("%1 is not a port number").arg(args.at(2)));
    if (args.at(1).trimmed().isEmpty())
        return fail(QStringLiteral("the address is empty"));
    HostSystems::Status status = HostSystems::checkName(name);
    if (status.ok())
        status = HostSystems::writeConnection(
            name, {args.at(1).trimmed(), QString::number(port), true});
    if (status.ok() && args.size() > 3)
        status = HostSystems::writeText(name, QStringLiteral("LastUser"), args.at(3).toUpper());
    return status.ok() ? 0 : fail(status.error);
}

int odbc(const QStringList &args)
{
    const QString driver = QStringLiteral("SQLite3");
    if (!OdbcSources::driverInstalled(driver))
        return fail(QStringLiteral("the ODBC driver %1 is not installed").arg(driver));
    const QString &source = args.at(1);
    const QString database = QFileInfo(args.at(2)).absoluteFilePath();
    // StepAPI: the driver hands rows over as SQLite steps through them, rather than
    // copying a whole result (a report's hundred thousand rows) before the first.
    const OdbcSources::Values values = {{QStringLiteral("Driver"), driver},
                                        {QStringLiteral("Database"), database},
                                        {QStringLiteral("StepAPI"), QStringLiteral("1")}};
    OdbcSources::Status status = HostSystems::checkName(args.at(0));
    if (status.ok())
        status = OdbcSources::dataSourceExists(OdbcSources::Scope::User, source)
                     ? OdbcSources::replaceDataSource(OdbcSources::Scope::User, source, driver, values)
                     : OdbcSources::createDataSource(OdbcSources::Scope::User, source, driver, values);
    if (status.ok())
        status = HostSystems::writeText(args.at(0), QStringLiteral("Odbc"), source);
    if (!status.ok())
        return fail(status.error);
    Registry valid;
    const QString file = OdbcSources::GetDriverName(OdbcSources::driverLibrary(driver));
    if (!valid.openKey(FamilyKey::sub(QStringLiteral("ValidODBC")), true) || !valid.writeString(file, QString()))
        return fail(valid.lastError());
    return 0;
}

int renew()
{
    QString keptAs;
    QString error;
    if (!Registry::keepDamagedStoreAside(&keptAs, &error))
        return fail(error);
    std::printf("The damaged registry was kept as %s.  Run \"pilvaro-setup install\" to make a new one.\n",
                qPrintable(keptAs));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("renew") && args.isEmpty())
        return renew();
    QString error;
    if (Registry::storeDamaged(&error) || !Registry::storeWritable(&error))
        return fail(error);
    if (command == QLatin1String("install") && args.size() == 1)
        return install(args.at(0));
    if (command == QLatin1String("system") && (args.size() == 3 || args.size() == 4))
        return system(args);
    if (command == QLatin1String("odbc") && args.size() == 3)
        return odbc(args);
    return usage();
}
