#include "hostsim/audit/AuditFeature.h"

#include "hostsim/audit/AuditBook.h"
#include "hostsim/audit/AuditGuard.h"
#include "hostsim/authority/HostAuthority.h"
#include "hostsim/policies/PoliciesFeature.h"
#include "hostsim/policies/PolicyReloadProgram.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// One row per profile, interface and period. The monitor writes every column but the
// template ones; a template assignment names only template, time frame, profile and
// interface, so every other column has the host's default. Text compares as CHAR does
// on the host: trailing blanks do not count, so TEMPLNAME ' ' equals ''.
const char *const tables =
    "CREATE TABLE IF NOT EXISTS YKMONAUD (PROFILE CHAR(10) COLLATE RTRIM NOT NULL, "
    "STARTTIME CHAR(8) COLLATE RTRIM NOT NULL DEFAULT '00:00:00', "
    "ENDTIME CHAR(8) COLLATE RTRIM NOT NULL DEFAULT '00:00:00', "
    "EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL, "
    "ACGCDE CHAR(15) COLLATE RTRIM NOT NULL DEFAULT '*SAME', "
    "AUDCNCT INTEGER NOT NULL DEFAULT 0, AUDSQL INTEGER NOT NULL DEFAULT 0, "
    "DEBUG INTEGER NOT NULL DEFAULT 0, JOBLOG INTEGER NOT NULL DEFAULT 0, "
    "OUTQ CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '*USRPRF', "
    "LIBQ CHAR(10) COLLATE RTRIM NOT NULL DEFAULT '*LIBL', "
    "AUDOPJL INTEGER NOT NULL DEFAULT 0, "
    "DAYOFWEEK CHAR(10) COLLATE RTRIM NOT NULL DEFAULT 'All', "
    "TEMPLNAME CHAR(18) COLLATE RTRIM NOT NULL DEFAULT ' ', "
    "TIMEID INTEGER NOT NULL DEFAULT 0);"
    // what the policies audit, and the job logs they keep
    "CREATE TABLE IF NOT EXISTS YKAUDLOG (LOGTIME CHAR(26) NOT NULL, LOGDATE CHAR(10) NOT NULL, "
    "PROFILE CHAR(10) COLLATE RTRIM NOT NULL, JOBNAME CHAR(28) COLLATE RTRIM NOT NULL, "
    "EXITTYPE CHAR(10) COLLATE RTRIM NOT NULL, ACGCDE CHAR(15) COLLATE RTRIM NOT NULL, "
    "KIND CHAR(10) COLLATE RTRIM NOT NULL, TEXT VARCHAR(2000) NOT NULL);"
    "CREATE TABLE IF NOT EXISTS YKAUDJOBL (JOBNAME CHAR(28) COLLATE RTRIM NOT NULL, SEQ INTEGER NOT NULL, "
    "OUTQ CHAR(10) COLLATE RTRIM NOT NULL, LIBQ CHAR(10) COLLATE RTRIM NOT NULL, LOGTIME CHAR(26) NOT NULL, "
    "MSGID CHAR(7) COLLATE RTRIM NOT NULL, TEXT VARCHAR(1000) NOT NULL);";

// The profile whose job log a row keeps, which a host made before it lacks.
bool addProfileColumn(const HostStorage &storage, QString *error)
{
    return storage.addColumn(HostNames::dataLibrary, QStringLiteral("YKAUDJOBL"), QStringLiteral("PROFILE"),
                             QStringLiteral("CHAR(10) COLLATE RTRIM NOT NULL DEFAULT ''"), error);
}

} // namespace

QString AuditFeature::auditPrivilege()
{
    return QStringLiteral("EDITUAAUD");
}

bool AuditFeature::createTables(const HostStorage &storage, QString *error) const
{
    return storage.runScript(HostNames::dataLibrary, QLatin1String(tables), error) && addProfileColumn(storage, error);
}

void AuditFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    // Monitoring policies change only for those who hold the privilege, or the security
    // officer, whatever the client checked.
    host.authority().guardTable(HostNames::dataLibrary, QStringLiteral("YKMONAUD"), auditPrivilege(),
                                HostAuthority::Unlisted::Refused);
    // What they audit is their record: nobody's SQL changes it. The tracking reports read
    // the audited requests whole; the audited jobs' logs stay with the auditors.
    host.authority().guardRecords(HostNames::dataLibrary, QStringLiteral("YKAUDLOG"),
                                  {auditPrivilege(), PoliciesFeature::reportsPrivilege()});
    host.authority().guardRecords(HostNames::dataLibrary, QStringLiteral("YKAUDJOBL"), {auditPrivilege()});
    // The policies are applied as the last reload (YKAUDOPR "MONITOR" or "*ALL") read them.
    const auto book = std::make_shared<AuditBook>();
    const auto reload
        = std::dynamic_pointer_cast<PolicyReloadProgram>(registries.programs().find(QStringLiteral("YKAUDOPR")));
    Q_ASSERT(reload); // the policies feature is installed first
    reload->addReloader(QStringLiteral("MONITOR"), [book](SqliteConnection &connection, const QString &profile,
                                                          QString *error) {
        return book->reload(connection, profile, error);
    });
    registries.addRequestGuard([book](HostSession &session) { return std::make_unique<AuditGuard>(session, book); });
    registries.addStartTask([](HostContext &context, QStringList *warnings) {
        QString error;
        if (!addProfileColumn(context.storage(), &error))
            *warnings << QStringLiteral("The kept job logs could not be brought up to date: %1").arg(error);
    });
}
