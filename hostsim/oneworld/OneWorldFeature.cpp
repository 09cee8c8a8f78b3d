/*
 * Seeds and installs the simulated OneWorld system. createTables writes the settings row, the
 * system library with its user and security tables, the JDE.INI source member and the log folder,
 * and stops at the first failure. install guards the settings tables and the system library with
 * the OneWorld privilege. It registers YKJDEINI, YKOWCFG, the wrapping YKLSTUSR and the CPYF
 * handler, then writes per-job logs for the OneWorld jobs that lack them.
 */
#include "hostsim/oneworld/OneWorldFeature.h"

#include "hostsim/authority/HostAuthority.h"
#include "hostsim/commands/CommandJob.h"
#include "hostsim/indexes/SourceFiles.h"
#include "hostsim/oneworld/CopyFileCommand.h"
#include "hostsim/oneworld/CorrelationProgram.h"
#include "hostsim/oneworld/JdeIniLocationProgram.h"
#include "hostsim/oneworld/OneWorldSettings.h"
#include "hostsim/oneworld/OneWorldUsersProgram.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/workmanagement/JobFilter.h"
#include "hostsim/workmanagement/JobFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// F0092 holds each user with a group and a description. One user has an empty group, which the
// group listing of YKLSTUSR leaves out. F98OWSEC maps each of the four grouped users to the same
// security profile.
const char *const systemTables =
    "CREATE TABLE F0092 (ULUSER CHAR(10) COLLATE RTRIM NOT NULL PRIMARY KEY, "
    "ULUGRP CHAR(10) COLLATE RTRIM NOT NULL, ULDESC CHAR(50) COLLATE RTRIM NOT NULL);"
    "INSERT INTO F0092 VALUES ('JSMITH', 'ACCTGRP', 'Accounts payable clerk'), "
    "('MJONES', 'ACCTGRP', 'General ledger accountant'), ('PLEE', 'DISTGRP', 'Warehouse planner'), "
    "('KWONG', 'DISTGRP', 'Shipping supervisor'), ('JDE', '', 'OneWorld system user');"
    "CREATE TABLE F98OWSEC (SCUSER CHAR(10) COLLATE RTRIM NOT NULL PRIMARY KEY, "
    "SCSECUSR CHAR(10) COLLATE RTRIM NOT NULL);"
    "INSERT INTO F98OWSEC VALUES ('JSMITH', 'JDEPROXY'), ('MJONES', 'JDEPROXY'), ('PLEE', 'JDEPROXY'), "
    "('KWONG', 'JDEPROXY');";

const QString logFolder = QStringLiteral("/JDESYS/log");
constexpr int iniLineLength = 228;

// The JDE.INI content seeded into member JDE, one record per entry in list order; JobFile and
// DebugFile point into logFolder, the folder that seedLogFolder makes.
const QStringList jdeIni = {
    "[JDE_CG]", "TPMNAME=JDENET_N", "STDLIBDIR=/JDESYS/lib",
    "[DEBUG]", "Output=FILE", "TAMMultiUserOn=0",
    "JobFile=" + logFolder + "/jde.log", "DebugFile=" + logFolder + "/jdedebug.log",
    "LogErrors=1",
    "[JDENET]", "serviceNameListen=6015", "serviceNameConnect=6015", "maxNetProcesses=4",
    "[DB SYSTEM SETTINGS]", "Default Env=PD7333", "Server=HOSTSIM", "Base Datasource=Business Data - PROD",
    "[SECURITY]", "Security Server=HOSTSIM", "DefaultEnvironment=PD7333",
};

bool seedIniMember(const HostStorage &storage, QString *error)
{
    const QString library = OneWorldUsersProgram::systemLibrary();
    const SourceFiles sources(storage);
    HostMessage failure;
    // JDE.INI lines may be 228 characters long: the file is made for them.
    if (!sources.createFile(library, QStringLiteral("INI"), QStringLiteral("OneWorld INI files"), &failure,
                            iniLineLength)
        || !sources.addMember(library, QStringLiteral("INI"), QStringLiteral("JDE"), QStringLiteral("TXT"), &failure)) {
        *error = failure.formatted();
        return false;
    }
    // Records are numbered from 1 (i + 1), so the member reads back in list order. The first
    // failing insert stops the seeding and reports SQLite's text.
    for (int i = 0; i < jdeIni.size(); ++i) {
        ResultTable ignored;
        SqlError sqlError;
        if (!SqliteConnection::runOnce(storage.libraryPath(library),
                                       QStringLiteral("INSERT INTO INI VALUES ('JDE', ?, 261201, ?)"),
                                       {i + 1, jdeIni.at(i)}, &ignored, &sqlError)) {
            *error = sqlError.text;
            return false;
        }
    }
    return true;
}

// The host's files are its owner's only, as everything in the data folder.
bool ownerOnlyFolder(const QString &path, QString *error)
{
    // mkpath also succeeds when the folder already exists, and the owner-only permissions are
    // applied again each time.
    if (QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return true;
    *error = QStringLiteral("Folder %1 not made.").arg(path);
    return false;
}

bool seedLogFolder(const HostStorage &storage, QString *error)
{
    const JobFolders folders(storage);
    const QString folder = folders.root() + logFolder;
    // The parent of the log folder is made owner-only before the log folder itself: for a root R,
    // folder.section gives R/JDESYS, then R/JDESYS/log follows.
    return folders.create(error) && ownerOnlyFolder(folder.section(u'/', 0, -2), error)
           && ownerOnlyFolder(folder, error);
}

bool writeOwnerOnly(const QString &path, const QString &text)
{
    QFile file(path);
    // The text is written as Latin-1, and the permissions are narrowed after writing; writeJobLogs
    // ignores the result.
    return file.open(QIODevice::WriteOnly) && file.write(text.toLatin1()) >= 0
           && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// OneWorld writes a log and a debug log per job, named after its number
// (jde_<number>.log beside the JobFile of JDE.INI): each OneWorld job of the host
// has them from its start.
void writeJobLogs(HostContext &host)
{
    const QString folder = JobFolders(host.storage()).root() + logFolder;
    // Without the log folder, which createTables makes, no logs are written.
    if (!QFileInfo(folder).isDir())
        return;
    for (const auto &job : host.jobs().list()) {
        const Job::Status status = job->status();
        if (!JobFilter::isOneWorld(status))
            continue;
        const QString log = folder + QStringLiteral("/jde_%1.log").arg(status.number);
        // An existing main log means the job already has its logs, so both files are left
        // untouched. For job number 123456 the files would be jde_123456.log and
        // jdedebug_123456.log.
        if (QFileInfo::exists(log))
            continue;
        writeOwnerOnly(log, QStringLiteral("1201/090012 %1 started in PD7333 as job %2.\n"
                                           "1201/090514 %1 signed on as %3 to Security server HOSTSIM.\n"
                                           "1201/091730 %1 processing requests.\n")
                                .arg(status.name, status.qualifiedName(), status.currentUser));
        writeOwnerOnly(folder + QStringLiteral("/jdedebug_%1.log").arg(status.number),
                       QStringLiteral("1201/090012 JDB_InitEnv(PD7333) done for %1.\n"
                                      "1201/090515 JDB_OpenTable(F0911) for %1.\n")
                           .arg(status.name));
    }
}

} // namespace

bool OneWorldFeature::createTables(const HostStorage &storage, QString *error) const
{
    // The settings row starts with the INI location at file INI of the system library, correlation
    // and group option 0, and no security file. The library name is wrapped in apostrophes to form
    // an SQL literal.
    return storage.runScript(HostNames::dataLibrary,
                             OneWorldSettings::schema()
                                 + QStringLiteral("INSERT INTO YKOWSET VALUES (%1, 'INI', 0, 0, '', '');")
                                       .arg(QStringLiteral("'") + OneWorldUsersProgram::systemLibrary() + u'\''),
                             error)
           && storage.createLibrary(OneWorldUsersProgram::systemLibrary(), QLatin1String(systemTables), error)
           && seedIniMember(storage, error) && seedLogFolder(storage, error);
}

void OneWorldFeature::install(HostContext &host) const
{
    HostRegistries &registries = host.registries();
    // Host-wide OneWorld settings and the JDE.INI backups change only with the privilege.
    for (const char *table : {"YKOWSET", "JDEINISRCF"})
        host.authority().guardTable(HostNames::dataLibrary, QLatin1String(table), OneWorldSettings::privilege(),
                                    HostAuthority::Unlisted::Refused);
    // So do the OneWorld files themselves (JDE.INI, the user and security tables), by
    // SQL, alias or command; everyone reads them.
    host.authority().guardLibrary(OneWorldUsersProgram::systemLibrary(), OneWorldSettings::privilege(),
                                  HostAuthority::Unlisted::Refused);
    registries.programs().add(QStringLiteral("YKJDEINI"), std::make_shared<JdeIniLocationProgram>());
    registries.programs().add(QStringLiteral("YKOWCFG"), std::make_shared<CorrelationProgram>());
    // The earlier YKLSTUSR is looked up before add runs, so the OneWorld program receives it and
    // passes on every call that is neither CONFIG nor SUBSET *ONEWORLD.
    registries.programs().add(
        QStringLiteral("YKLSTUSR"),
        std::make_shared<OneWorldUsersProgram>(registries.programs().find(QStringLiteral("YKLSTUSR"))));
    registries.hostCommands().add(CopyFileCommand::handles, CopyFileCommand::run);
    writeJobLogs(host);
}
