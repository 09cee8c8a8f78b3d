/*
 * Creates and maintains the database cross-reference files in QSYS. Every piece of upkeep goes
 * through inTransaction. It opens a connection, or uses the one it is given, starts a transaction,
 * and takes the write lock with an UPDATE that changes no rows. It then hands the work a factory
 * that builds a LibraryCatalogue for a library, with the right schema names. The work's result
 * decides between COMMIT and ROLLBACK. refresh synchronises whole libraries or only named objects,
 * and describe rewrites one file's attribute, text and keys.
 */
#include "hostsim/catalogue/CatalogueFiles.h"

#include "hostsim/catalogue/LibraryCatalogue.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

namespace {

// Text columns compare blank-padded, as on the host. HSDDL is the simulator's own:
// the SQLite definition a row was read from, so that a re-created or altered object
// is noticed.
const QString schema = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS QADBXREF (DBXFIL CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBXLIB CHAR(10) COLLATE RTRIM NOT NULL, DBXLFI VARCHAR(128) COLLATE RTRIM NOT NULL, "
    "DBXOWN CHAR(10) COLLATE RTRIM NOT NULL, DBXTXT CHAR(50) COLLATE RTRIM NOT NULL, "
    "DBXATR CHAR(2) COLLATE RTRIM NOT NULL, DBXTYP CHAR(1) COLLATE RTRIM NOT NULL, "
    "DBXREL CHAR(1) COLLATE RTRIM NOT NULL, DBXSQL CHAR(1) COLLATE RTRIM NOT NULL, "
    "DBXUNQ CHAR(1) COLLATE RTRIM NOT NULL, DBXATS TIMESTAMP NOT NULL, "
    "DBXREM VARCHAR(2000) COLLATE RTRIM NOT NULL, DBXDFN VARCHAR(5000) COLLATE RTRIM NOT NULL, "
    "HSDDL VARCHAR(5000) NOT NULL, PRIMARY KEY (DBXLIB, DBXFIL));"
    "CREATE INDEX IF NOT EXISTS QADBXREFL1 ON QADBXREF (DBXLIB, DBXLFI);"
    "CREATE TABLE IF NOT EXISTS QADBIFLD (DBIFIL CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBILIB CHAR(10) COLLATE RTRIM NOT NULL, DBIFLD CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBILFL VARCHAR(128) COLLATE RTRIM NOT NULL, DBILFQ VARCHAR(130) COLLATE RTRIM NOT NULL, "
    "DBIINT CHAR(10) COLLATE RTRIM NOT NULL, DBIPOS INTEGER NOT NULL, "
    "DBITYP CHAR(9) COLLATE RTRIM NOT NULL, DBIFLN INTEGER NOT NULL, DBIDLN INTEGER, "
    "DBINLN INTEGER, DBINSC INTEGER, DBIRDX CHAR(1) COLLATE RTRIM, DBICCC INTEGER, "
    "DBINUL CHAR(1) COLLATE RTRIM NOT NULL, DBITXT CHAR(50) COLLATE RTRIM NOT NULL, "
    "DBIHDG CHAR(60) COLLATE RTRIM NOT NULL, DBIREM VARCHAR(2000) COLLATE RTRIM NOT NULL, "
    "DBIDFI CHAR(1) COLLATE RTRIM NOT NULL, DBIDFT VARCHAR(2000) COLLATE RTRIM NOT NULL);"
    "CREATE INDEX IF NOT EXISTS QADBIFLDL1 ON QADBIFLD (DBILIB, DBIFIL, DBIPOS);"
    "CREATE TABLE IF NOT EXISTS QADBKFLD (DBKFIL CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBKLIB CHAR(10) COLLATE RTRIM NOT NULL, DBKFMT CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBKFLD CHAR(10) COLLATE RTRIM NOT NULL, DBKPOS INTEGER NOT NULL, DBKORD CHAR(1) COLLATE RTRIM, "
    "DBKATR CHAR(1) COLLATE RTRIM NOT NULL);"
    "CREATE INDEX IF NOT EXISTS QADBKFLDL1 ON QADBKFLD (DBKLIB, DBKFIL, DBKPOS);"
    "CREATE TABLE IF NOT EXISTS QADBFDEP (DBFFIL CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBFLIB CHAR(10) COLLATE RTRIM NOT NULL, DBFFDP CHAR(10) COLLATE RTRIM NOT NULL, "
    "DBFLDP CHAR(10) COLLATE RTRIM NOT NULL, DBFRDP CHAR(10) COLLATE RTRIM NOT NULL);"
    "CREATE INDEX IF NOT EXISTS QADBFDEPL1 ON QADBFDEP (DBFLIB, DBFFIL);"
    "CREATE INDEX IF NOT EXISTS QADBFDEPL2 ON QADBFDEP (DBFLDP, DBFFDP);");

// Lets callers pass a null error pointer. It always returns false, so it can end a failing path in
// one line.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

CatalogueFiles::CatalogueFiles(const HostStorage &storage)
    : m_storage(storage)
{
}

QString CatalogueFiles::library()
{
    return HostNames::systemLibrary;
}

// These are QADBKFLD.DBKORD, QADBIFLD.DBIRDX and QADBIFLD.DBIDLN: the nullable columns among those
// the schema declares, apart from the other numeric fields of QADBIFLD.
const QList<CatalogueFiles::Indicated> &CatalogueFiles::indicatedColumns()
{
    static const QList<Indicated> columns = {{QStringLiteral("QADBKFLD"), QStringLiteral("DBKORD")},
                                             {QStringLiteral("QADBIFLD"), QStringLiteral("DBIRDX")},
                                             {QStringLiteral("QADBIFLD"), QStringLiteral("DBIDLN")}};
    return columns;
}

// QSYS is the connection's main database; every other library is attached by name.
bool CatalogueFiles::open(SqliteConnection *db, QString *error) const
{
    // The schema uses IF NOT EXISTS, so running it on every open only creates what is missing.
    SqlError failure;
    if (!db->open(m_storage.libraryPath(library()), &failure) || !db->execute(schema, &failure))
        return fail(error, failure.text);
    // QSYS is the main database already and is not attached a second time.
    for (const QString &name : m_storage.servedLibraries()) {
        if (name != library() && !db->attach(m_storage.libraryPath(name), name, &failure))
            return fail(error, failure.text);
    }
    return true;
}

bool CatalogueFiles::refresh(QString *error) const
{
    // The first library that fails stops the work, and everything is rolled back. The error names
    // the library, for example "MYLIB: <SQLite text>".
    return inTransaction(
        [this](const auto &catalogueOf, SqlError *failure) {
            for (const QString &name : m_storage.servedLibraries()) {
                if (!catalogueOf(name).synchronize(failure)) {
                    failure->text = QStringLiteral("%1: %2").arg(name, failure->text);
                    return false;
                }
            }
            return true;
        },
        error);
}

bool CatalogueFiles::refresh(const QList<SqlAuthorizer::Object> &objects, SqliteConnection *db, SchemaObjects &places,
                             QString *error) const
{
    // Objects are grouped by library so that each LibraryCatalogue gets all its names in one
    // synchronize call.
    QHash<QString, QStringList> byLibrary;
    const QStringList served = m_storage.servedLibraries();
    for (const SqlAuthorizer::Object &object : objects) {
        // Objects in libraries that are not served are dropped. If nothing is left, the call
        // returns true without opening a transaction.
        if (served.contains(object.library))
            byLibrary[object.library] << object.object;
    }
    if (byLibrary.isEmpty())
        return true;
    return inTransaction(
        [&byLibrary](const auto &catalogueOf, SqlError *failure) {
            for (auto names = byLibrary.cbegin(); names != byLibrary.cend(); ++names) {
                if (!catalogueOf(names.key()).synchronize(names.value(), failure)) {
                    failure->text = QStringLiteral("%1: %2").arg(names.key(), failure->text);
                    return false;
                }
            }
            return true;
        },
        error, db, &places);
}

bool CatalogueFiles::describe(const QString &library, const QString &file, const Description &description,
                              QString *error) const
{
    return inTransaction(
        [&](const auto &catalogueOf, SqlError *failure) {
            return catalogueOf(library).describe(file, description, failure);
        },
        error);
}

// On a connection of its own QSYS is the main database; on a job's, it is attached by
// name like every library. The catalogue is written first, which takes its turn and
// its write lock before anything is read, so that what is read is what is written over.
bool CatalogueFiles::inTransaction(const Work &work, QString *error, SqliteConnection *db, SchemaObjects *places) const
{
    SqliteConnection own;
    // Without a given connection, a private one is opened with QSYS as main and every other
    // library attached.
    if (!db && !open(&own, error))
        return false;
    SqliteConnection &connection = db ? *db : own;
    // On a given connection QSYS is attached under its library name. On the private one it is
    // "main", and that name goes into every catalogue statement.
    const QString catalogue = db ? library() : QStringLiteral("main");
    const SqliteConnection::Trusted trusted(connection);
    SqlError failure;
    // BEGIN alone takes no lock. The UPDATE with WHERE 0 changes no row but asks for the write
    // lock at once, so a busy catalogue fails here, before any library is read.
    if (!connection.execute(QStringLiteral("BEGIN; UPDATE %1.QADBXREF SET DBXLIB = DBXLIB WHERE 0")
                                .arg(SqlQuoting::identifier(catalogue)),
                            &failure)) {
        // The transaction is rolled back whatever the BEGIN step left open; the result of the
        // ROLLBACK is not checked.
        connection.execute(QStringLiteral("ROLLBACK"));
        return fail(error, failure.text);
    }
    const auto catalogueOf = [&](const QString &name) {
        // The library that is the catalogue itself is read under the catalogue's schema name (main
        // or QSYS). Every other library is read under its own name.
        return LibraryCatalogue(connection, name, name == library() ? catalogue : name, catalogue, places);
    };
    // Any failure inside the work undoes all the catalogue rows written so far.
    if (!work(catalogueOf, &failure)) {
        connection.execute(QStringLiteral("ROLLBACK"));
        return fail(error, failure.text);
    }
    // A COMMIT that fails is reported as failure.
    return connection.execute(QStringLiteral("COMMIT"), &failure) || fail(error, failure.text);
}
