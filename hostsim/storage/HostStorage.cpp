#include "hostsim/storage/HostStorage.h"

#include "hostsim/sql/SqlFunctions.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <QDir>
#include <QFileInfo>

HostStorage::HostStorage(const QString &dataDir)
    : m_dataDir(QDir(dataDir).absolutePath())
{
}

QString HostStorage::systemDatabasePath() const
{
    return m_dataDir + QStringLiteral("/system.db");
}

QString HostStorage::libraryPath(const QString &library) const
{
    return m_dataDir + QStringLiteral("/libraries/") + library.toUpper() + QStringLiteral(".db");
}

namespace {

// Sessions read and write the same files at once: WAL lets readers go on beside a writer.
bool createDatabase(const QString &path, const QString &script, QString *error)
{
    SqliteConnection db;
    SqlError failure;
    if (!db.create(path, &failure)
        || !db.execute(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF; BEGIN;") + script
                           + QStringLiteral("COMMIT;"),
                       &failure)) {
        *error = QStringLiteral("%1: %2").arg(path, failure.text);
        return false;
    }
    return true;
}

} // namespace

bool HostStorage::hasHost() const
{
    return QFileInfo::exists(systemDatabasePath());
}

QStringList HostStorage::libraries() const
{
    const QStringList preferred = {HostNames::systemLibrary, HostNames::programLibrary,
                                   HostNames::dataLibrary, HostNames::generalLibrary,
                                   HostNames::sampleLibrary};
    QStringList present;
    const QDir folder(m_dataDir + QStringLiteral("/libraries"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
        const QString name = file.completeBaseName().toUpper();
        if (HostNames::isValidName(name) && name != HostNames::tempLibrary)
            present << name;
    }
    QStringList ordered;
    for (const QString &library : preferred) {
        if (present.removeAll(library) > 0)
            ordered << library;
    }
    ordered += present;
    return ordered.mid(0, MaxLibraries);
}

bool HostStorage::openSession(SqliteConnection *connection, const QString &firstLibrary,
                              SqlError *error, Access access) const
{
    if (!connection->open(QStringLiteral(":memory:"), error))
        return false;
    SqlFunctions::registerAll(connection);
    for (const Functions &add : *m_functions)
        add(connection);
    QStringList order = libraries();
    const QString first = firstLibrary.toUpper();
    if (order.removeAll(first) > 0)
        order.prepend(first);
    for (const QString &library : order) {
        if (!connection->attach(libraryPath(library), library, error))
            return false;
        connection->execute(QStringLiteral("PRAGMA %1.synchronous = NORMAL").arg(SqlQuoting::identifier(library)));
    }
    if (access == Access::Confined)
        connection->confine();
    return true;
}

void HostStorage::addFunctions(const Functions &add)
{
    m_functions->push_back(add);
}

bool HostStorage::runScript(const QString &library, const QString &script, QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    if (!db.open(libraryPath(library), &failure)
        || !db.execute(QStringLiteral("BEGIN;") + script + QStringLiteral("COMMIT;"), &failure)) {
        *error = QStringLiteral("%1: %2").arg(libraryPath(library), failure.text);
        return false;
    }
    return true;
}

bool HostStorage::createLibrary(const QString &library, const QString &script, QString *error) const
{
    return createDatabase(libraryPath(library), script, error);
}

bool HostStorage::createSystemDatabase(const QString &script, QString *error) const
{
    return createDatabase(systemDatabasePath(), script, error);
}
