/*
 * Lays out a host's files under one absolute data folder and opens SQLite connections onto them. A
 * session's connection is an in-memory database with each served library attached under its own
 * name. Libraries SQLite finds damaged, at the start-up check or on attach, are recorded in a
 * DamagedLibraries shared by every copy of this storage; they are then left out of sessions and
 * named to statements that use them. SQL functions added through addFunctions sit in a list those
 * copies share as well.
 */
#include "hostsim/storage/HostStorage.h"

#include "hostsim/sql/SqlFunctions.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/DamagedLibraries.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/NumericColumns.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

// The folder is made absolute once, so every path built from it stays the same whatever the
// working folder later becomes.
HostStorage::HostStorage(const QString &dataDir)
    : m_dataDir(QDir(dataDir).absolutePath())
    , m_damaged(std::make_shared<DamagedLibraries>())
{
}

QString HostStorage::systemDatabasePath() const
{
    return m_dataDir + QStringLiteral("/system.db");
}

QString HostStorage::recordFilePath() const
{
    return m_dataDir + QStringLiteral("/records.db");
}

QString HostStorage::libraryPath(const QString &library) const
{
    // Names are upper-cased, so "sample" and "SAMPLE" both give DIR/libraries/SAMPLE.db.
    return m_dataDir + QStringLiteral("/libraries/") + library.toUpper() + QStringLiteral(".db");
}

namespace {

// Sessions read and write the same files at once: WAL lets readers go on beside a writer.
bool createDatabase(const QString &path, const QString &script, QString *error)
{
    SqliteConnection db;
    SqlError failure;
    if (!db.create(path, &failure)
        || !db.execute(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF; BEGIN;")
                           + script + QStringLiteral("COMMIT;"),
                       &failure)) {
        *error = QStringLiteral("%1: %2").arg(path, failure.text);
        return false;
    }
    return true;
}

bool isDamage(const SqlError &error)
{
    // Extended result codes keep the primary code in the low byte, so the extended corruption
    // codes count as damage too.
    const int primary = error.code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Reads every page of the file; the first fault found, or empty when it is sound.
QString faultOf(const QString &path)
{
    SqliteConnection db;
    SqlError failure;
    ResultTable check;
    // quick_check(1) stops at the first problem. A file that cannot even be opened or read gives
    // SQLite's error text instead.
    if (!db.open(path, &failure) || !db.run(QStringLiteral("PRAGMA quick_check(1)"), {}, &check, &failure))
        return failure.text;
    const QString verdict = check.rows.value(0).value(0).toString();
    return verdict == QLatin1String("ok") ? QString() : verdict;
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
        // completeBaseName keeps any inner dots, so a file such as a.b.db fails the name rule and
        // is not listed. QTEMP is each session's temp database and never a library file.
        const QString name = file.completeBaseName().toUpper();
        if (HostNames::isValidName(name) && name != HostNames::tempLibrary)
            present << name;
    }
    QStringList ordered;
    for (const QString &library : preferred) {
        // Example: files zlib.db, QGPL.db, SAMPLE.db and QSYS.db give QSYS, QGPL, SAMPLE, ZLIB.
        // Any library past the tenth is dropped, to stay within what SQLite attaches.
        if (present.removeAll(library) > 0)
            ordered << library;
    }
    ordered += present;
    return ordered.mid(0, MaxLibraries);
}

QString HostStorage::writingPragmas(const QString &schema)
{
    const QString quoted = SqlQuoting::identifier(schema);
    // For YKDATA this gives synchronous = NORMAL on the quoted schema name and a
    // journal_size_limit of 4194304 bytes.
    return QStringLiteral("PRAGMA %1.synchronous = NORMAL; PRAGMA %1.journal_size_limit = %2")
        .arg(quoted)
        .arg(WalLimitBytes);
}

QStringList HostStorage::servedLibraries() const
{
    QStringList served = libraries();
    for (const QString &library : m_damaged->names())
        served.removeAll(library);
    return served;
}

QStringList HostStorage::checkLibraries() const
{
    QStringList damaged;
    for (const QString &library : libraries()) {
        const QString fault = faultOf(libraryPath(library));
        if (fault.isEmpty())
            continue;
        // The mark is shared, so sessions opened afterwards by any copy of this storage skip this
        // library.
        m_damaged->add(library);
        // This line includes the file path and is for the operator; users get only damageText.
        damaged << QStringLiteral("%1 Its file %2: %3. The other libraries are served.")
                       .arg(damageText(library), libraryPath(library), fault);
    }
    return damaged;
}

// Users are told which library, never where its file lies on this machine.
QString HostStorage::damageText(const QString &library)
{
    return QStringLiteral("Library %1 is damaged: its file cannot be read.").arg(library);
}

QString HostStorage::damageNamedIn(const QString &statement) const
{
    for (const QString &library : m_damaged->names()) {
        // The look-behind keeps the name from matching inside a longer name, and a following . or
        // / (spaces allowed) makes it a qualifier. With SAMPLE damaged, "sample . orders" matches,
        // while "MYSAMPLE.ORDERS" and a bare column named SAMPLE do not.
        const QRegularExpression qualifier(QStringLiteral("(?<![\\w#@$])%1\\s*[./]").arg(QRegularExpression::escape(library)),
                                           QRegularExpression::CaseInsensitiveOption);
        if (statement.contains(qualifier))
            return damageText(library);
    }
    return {};
}

bool HostStorage::openSession(SqliteConnection *connection, const QString &firstLibrary,
                              SqlError *error, Access access, const ObjectAccess *objects) const
{
    if (!connection->open(QStringLiteral(":memory:"), error))
        return false;
    SqlFunctions::registerAll(connection);
    for (const Functions &add : *m_functions)
        add(connection);
    QStringList order = libraries();
    const QString first = firstLibrary.toUpper();
    // A first library that is not present is ignored, and the usual order stays.
    if (order.removeAll(first) > 0)
        order.prepend(first);
    for (const QString &library : order) {
        if (m_damaged->contains(library))
            continue;
        // A file found damaged only now is set aside like those found at start.
        if (!connection->attach(libraryPath(library), library, error)) {
            // Any other attach failure ends the session's opening; corruption only skips the
            // library.
            if (!isDamage(*error))
                return false;
            m_damaged->add(library);
            continue;
        }
        connection->execute(writingPragmas(library));
        // Only QSYS is memory-mapped; the other libraries use the normal page cache.
        if (library == HostNames::systemLibrary)
            connection->execute(QStringLiteral("PRAGMA %1.mmap_size = %2")
                                    .arg(SqlQuoting::identifier(library))
                                    .arg(MappedCatalogueBytes));
    }
    if (access == Access::Confined)
        connection->confine(objects);
    return true;
}

bool HostStorage::openLibrary(SqliteConnection *connection, const QString &library, SqlError *error) const
{
    if (connection->open(QStringLiteral(":memory:"), error) && connection->attach(libraryPath(library), library, error))
        return true;
    // Closing on either failure leaves the caller no half-open connection.
    connection->close();
    return false;
}

bool HostStorage::addColumn(const QString &library, const QString &table, const QString &column,
                            const QString &definition, QString *error) const
{
    const QString path = libraryPath(library);
    ResultTable found;
    SqlError failure;
    // Table and column go in as bound values here. Only the ALTER needs them quoted into its text,
    // and `definition` goes in unchanged.
    if (SqliteConnection::runOnce(path, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"),
                                  {table, column}, &found, &failure)
        && (found.rows.value(0).value(0).toInt() > 0
            || SqliteConnection::runOnce(path, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                                   .arg(SqlQuoting::identifier(table), SqlQuoting::identifier(column),
                                                        definition),
                                         {}, &found, &failure)))
        return true;
    *error = QStringLiteral("%1 of %2: %3").arg(column, table, failure.text);
    return false;
}

void HostStorage::addFunctions(const Functions &add)
{
    // This stores into the shared list, so copies made before this call get the functions too.
    m_functions->push_back(add);
}

bool HostStorage::runScript(const QString &library, const QString &script, QString *error) const
{
    SqliteConnection db;
    SqlError failure;
    // The file is opened, not created. The script's CREATE TABLE statements gain their numeric
    // checks before it runs.
    if (!db.open(libraryPath(library), &failure)
        || !db.execute(QStringLiteral("BEGIN;") + NumericColumns::checked(script) + QStringLiteral("COMMIT;"), &failure)) {
        *error = QStringLiteral("%1: %2").arg(libraryPath(library), failure.text);
        return false;
    }
    return true;
}

bool HostStorage::createLibrary(const QString &library, const QString &script, QString *error) const
{
    // The libraries hold what SQL writes; the system database only the simulator's own.
    return createDatabase(libraryPath(library), NumericColumns::checked(script), error);
}

bool HostStorage::createSystemDatabase(const QString &script, QString *error) const
{
    return createDatabase(systemDatabasePath(), script, error);
}
