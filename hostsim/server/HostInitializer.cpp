/*
 * Builds a new host in a data folder that holds none yet. It refuses when the storage already has
 * a host, then makes the libraries folder with access for the owner only, creates the four core
 * libraries, lets each feature add its tables in list order, and writes the system database with
 * the starting profiles last. The first failure stops the run with the error set, and whatever was
 * already made stays.
 */
#include "hostsim/server/HostInitializer.h"

#include "hostsim/server/HostFeature.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/storage/IdGenerator.h"
#include "hostsim/storage/ProductTables.h"
#include "hostsim/users/UserStore.h"

#include <QDir>
#include <QFile>

namespace {

const UserProfile initialProfiles[] = {
    {QStringLiteral("QSECOFR"), false, QString(), QStringLiteral("Security officer")},
    {QStringLiteral("DBAGRP"), true, QString(), QStringLiteral("Database administrators")},
    {QStringLiteral("OPERGRP"), true, QString(), QStringLiteral("Operators")},
};

} // namespace

HostInitializer::HostInitializer(const HostStorage &storage, const QStringList &programs,
                                 const QList<const HostFeature *> &features)
    : m_storage(storage)
    , m_programs(programs)
    , m_features(features)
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
    // mkpath also makes the data folder when it is missing; owner-only permissions are set on both
    // the data folder and the libraries folder.
    if (!QDir().mkpath(libraries) || !QFile::setPermissions(m_storage.dataDir(), ownerOnly)
        || !QFile::setPermissions(libraries, ownerOnly)) {
        *error = QStringLiteral("Cannot create %1.").arg(m_storage.dataDir());
        return false;
    }
    // The program and general libraries start empty; the data library gets the product schema and
    // the catalogue rows for the given programs in one call.
    if (!m_storage.createLibrary(HostNames::systemLibrary, ProductTables::systemLibrarySchema(), error)
        || !m_storage.createLibrary(HostNames::programLibrary, QString(), error)
        || !m_storage.createLibrary(HostNames::dataLibrary,
                                    ProductTables::dataLibrarySchema() + ProductTables::catalogueRows(m_programs), error)
        || !m_storage.createLibrary(HostNames::generalLibrary, QString(), error))
        return false;
    for (const HostFeature *feature : m_features) {
        // Each feature runs only after the core libraries and the tables of the features before it
        // exist.
        if (!feature->createTables(m_storage, error))
            return false;
    }
    return createSystemDatabase(error);
}

// Written last: its presence marks a complete host.
bool HostInitializer::createSystemDatabase(QString *error) const
{
    if (!m_storage.createSystemDatabase(UserStore::schema() + IdGenerator::schema(), error))
        return false;
    const UserStore users(m_storage);
    // Profiles are added one by one in array order, stopping at the first one that fails.
    for (const UserProfile &profile : initialProfiles) {
        if (!users.addProfile(profile, error))
            return false;
    }
    return true;
}
