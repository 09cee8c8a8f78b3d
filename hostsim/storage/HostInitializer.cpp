/*
 * Builds a new host in an empty folder. It makes the folders owner-only, creates each library file
 * with its tables in one transaction, lets the other table owners add theirs, fills the sample
 * library, and last writes the system database with the first user profiles. run() chains the
 * steps with &&, so the first failure stops the rest and leaves its text in `error`. The system
 * database comes last because hasHost() tests only whether its file exists.
 */
#include "hostsim/storage/HostInitializer.h"

#include "hostsim/advisor/AdvisorTables.h"
#include "hostsim/advisor/DemoProfile.h"
#include "hostsim/analysis/FactFeed.h"
#include "hostsim/autodba/AutoDbaTables.h"
#include "hostsim/autodbaexec/AutoDbaExecTables.h"
#include "hostsim/indexes/IndexTables.h"
#include "hostsim/reports/ReportTables.h"
#include "hostsim/sample/SampleData.h"
#include "hostsim/sample/SampleFiles.h"
#include "hostsim/scheduler/ScheduleTables.h"
#include "hostsim/server/ProgramRegistry.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/sqlsources/SqlSourceObjects.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/storage/IdGenerator.h"
#include "hostsim/storage/ProductTables.h"
#include "hostsim/usage/UsageTables.h"
#include "hostsim/users/UserStore.h"

#include <QDir>
#include <QFile>

namespace {

// Sessions read and write the same files at once: WAL lets readers go on beside a writer.
const QString newDatabase = QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF;");

// Creates the file, switches it to WAL, and runs `script` between BEGIN and COMMIT so that its
// statements land together. An empty script still leaves a WAL-mode database with no tables.
// Failures carry the path.
bool openNew(SqliteConnection *db, const QString &path, const QString &script, QString *error)
{
    SqlError failure;
    if (!db->create(path, &failure) || !db->execute(newDatabase + QStringLiteral("BEGIN;") + script
                                                   + QStringLiteral("COMMIT;"), &failure)) {
        *error = QStringLiteral("%1: %2").arg(path, failure.text);
        return false;
    }
    return true;
}

// Added in this order by createSystemDatabase; the first one that fails ends it.
const UserProfile initialProfiles[] = {
    {QStringLiteral("QSECOFR"), false, QString(), QStringLiteral("Security officer")},
    {QStringLiteral("DBAGRP"), true, QString(), QStringLiteral("Database administrators")},
    {QStringLiteral("OPERGRP"), true, QString(), QStringLiteral("Operators")},
};

} // namespace

HostInitializer::HostInitializer(const HostStorage &storage)
    : m_storage(storage)
{
}

bool HostInitializer::run(QString *error) const
{
    if (m_storage.hasHost()) {
        *error = QStringLiteral("%1 already holds a host.").arg(m_storage.dataDir());
        return false;
    }
    const QString libraries = m_storage.dataDir() + QStringLiteral("/libraries");
    // Only the simulator's own user may see the host's files.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // mkpath also makes the data folder itself, since libraries lies under it. Both folders get
    // owner-only rights before any database file is written into them.
    if (!QDir().mkpath(libraries) || !QFile::setPermissions(m_storage.dataDir(), ownerOnly)
        || !QFile::setPermissions(libraries, ownerOnly)) {
        *error = QStringLiteral("Cannot create %1.").arg(m_storage.dataDir());
        return false;
    }
    // A failing step leaves the files made so far where they are; because system.db is not written
    // yet, hasHost() stays false.
    return createLibrary(HostNames::systemLibrary, ProductTables::systemLibrarySchema(), error)
           && createLibrary(HostNames::programLibrary, QString(), error)
           && createLibrary(HostNames::dataLibrary,
                            ProductTables::dataLibrarySchema() + UsageTables::schema()
                                + ProductTables::catalogueRows(ProgramRegistry::builtInNames())
                                + ReportTables::schema() + AdvisorTables::schema() + FactFeed::schema(),
                            error)
           && ScheduleTables(m_storage).create(error)
           && AutoDbaTables(m_storage).create(error) && AutoDbaExecTables(m_storage).create(error)
           && createLibrary(HostNames::generalLibrary, QString(), error)
           && createLibrary(HostNames::sampleLibrary, SampleData::schema(), error) && fillSampleLibrary(error)
           && SampleFiles(m_storage).create(error) && IndexTables(m_storage).create(error)
           && SqlSourceObjects(m_storage).create(error) && DemoProfile(m_storage).create(error)
           && createSystemDatabase(error);
}

// Written last: its presence marks a complete host.
bool HostInitializer::createSystemDatabase(QString *error) const
{
    SqliteConnection db;
    // The schema goes in before any profile, because UserStore writes its rows into the tables
    // this script makes, through the storage rather than through this connection.
    if (!openNew(&db, m_storage.systemDatabasePath(), UserStore::schema() + IdGenerator::schema(), error))
        return false;
    const UserStore users(m_storage);
    for (const UserProfile &profile : initialProfiles) {
        if (!users.addProfile(profile, error))
            return false;
    }
    return true;
}

// Unlike HostStorage::createLibrary, this passes `script` in as given, without the numeric column
// checks.
bool HostInitializer::createLibrary(const QString &library, const QString &script, QString *error) const
{
    SqliteConnection db;
    return openNew(&db, m_storage.libraryPath(library), script, error);
}

bool HostInitializer::fillSampleLibrary(QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    // The file already exists from createLibrary, so it is opened, not created. The rows go in
    // within one open transaction with syncing off.
    if (!db.open(m_storage.libraryPath(HostNames::sampleLibrary), &failure) || !db.execute(QStringLiteral("PRAGMA synchronous = OFF; BEGIN"), &failure)) {
        *error = failure.text;
        return false;
    }
    if (!SampleData::fill(&db, error))
        return false;
    // The ORDERLINE index is built after the rows are in, inside the same transaction, and COMMIT
    // ends that transaction.
    return db.execute(QStringLiteral("CREATE INDEX ORDERLINE2 ON ORDERLINE (ITEMNO); COMMIT;"), &failure);
}
