#include "hostsim/policies/PoliciesFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/policies/PolicyBook.h"
#include "hostsim/policies/PolicyGuard.h"
#include "hostsim/policies/PolicyLog.h"
#include "hostsim/policies/PolicyReloadProgram.h"
#include "hostsim/policies/ProxyRule.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QDebug>

namespace {

// The interfaces the host's exit programs guard; ODBC is the host's own request
// protocol, which the simulator enforces. Tracking information is kept a year.
const char *const tables =
    "CREATE TABLE YKEXIT (DESC VARCHAR(50) COLLATE RTRIM NOT NULL, EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL "
    "PRIMARY KEY, EXITSHOW CHAR(1) NOT NULL DEFAULT 'Y');"
    "INSERT INTO YKEXIT VALUES "
    "('Database server (ODBC, JDBC, the Pilvaro clients)', 'ODBC', 'Y'), "
    "('Distributed data management (DDM)', 'DDM', 'Y'), "
    "('File transfer (FTP)', 'FTP', 'Y'), "
    "('Remote command', 'RMTCMD', 'Y'), "
    "('Telnet', 'TELNET', 'Y'), "
    "('Exit point registry', 'REGFAC', 'N');"
    "CREATE TABLE YKRVOPT (RVCLNHRS INTEGER NOT NULL, RVRESET INTEGER NOT NULL);"
    "INSERT INTO YKRVOPT VALUES (8760, 10);";

} // namespace

bool PoliciesFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.runScript(HostNames::dataLibrary, QLatin1String(tables), error)
        && PolicyLog::addProxyColumn(storage, error);
}

QString PoliciesFeature::securityPrivilege()
{
    return QStringLiteral("EDITUASEC");
}

QString PoliciesFeature::reportsPrivilege()
{
    return QStringLiteral("RPTUAAUD");
}

void PoliciesFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    // The policies and their options change only for those who hold the privilege, or
    // the security officer, whatever the client checked.
    HostAuthority &authority = host.authority();
    for (const char *table : {"YKMONSEC", "YKEXIT", "YKRVOPT"})
        authority.guardTable(HostNames::dataLibrary, QLatin1String(table), securityPrivilege(),
                             HostAuthority::Unlisted::Refused);
    // A proxy that raises authority holds only when a security officer wrote its row;
    // a unit of work that names a proxy the guard would refuse is refused at its COMMIT.
    authority.keepRowWriters(HostNames::dataLibrary, QStringLiteral("YKMONSEC"),
                             [&host](SqliteConnection &connection, const QString &writer, const QList<qint64> &rows) {
                                 return ProxyRule::refusedRows(host, connection, writer, rows);
                             });
    // The tracking logs are the exit programs' record: nobody's SQL changes them. The
    // tracking reports read them whole.
    for (const char *table : {"YKCONLOG", "YKSQLLOG", "YKOBJLOG"})
        authority.guardRecords(HostNames::dataLibrary, QLatin1String(table), {securityPrivilege(), reportsPrivilege()});
    const auto book = std::make_shared<PolicyBook>(host);
    const auto books = std::make_shared<PolicyBooks>();
    const auto reload = std::make_shared<PolicyReloadProgram>(books);
    reload->addReloader(QStringLiteral("SECURITY"), [book](SqliteConnection &connection, const QString &profile,
                                                           QString *error) {
        return book->reload(connection, profile, error);
    });
    registries.programs().add(QStringLiteral("YKAUDOPR"), reload);
    // Every book (the other policy managers add theirs to YKAUDOPR) is read before the
    // first connection: a restart lifts no policy.
    registries.addStartTask([books](HostContext &context, QStringList *warnings) {
        QString error;
        if (!PolicyLog::addProxyColumn(context.storage(), &error))
            *warnings << QStringLiteral("The operation log could not be brought up to date: %1").arg(error);
        QStringList failures;
        if (!books->reload(context.storage(), QStringLiteral("*ALL"), QStringLiteral("*ALL"), &failures))
            *warnings << failures
                      << QStringLiteral("Requests of every profile but the security officer's are refused until the "
                                        "policies are reloaded.");
    });
    registries.addRequestGuard(
        [book, books](HostSession &session) { return std::make_unique<PolicyGuard>(session, book, books); });
    host.clock().addTask([](HostContext &context, const QDateTime &now) {
        QString error;
        if (!PolicyLog::cleanUp(context, now, &error))
            qWarning().noquote() << "hostsim: the policy logs were not cleaned up:" << error;
    });
}
