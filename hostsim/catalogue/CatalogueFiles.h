#pragma once

#include "hostsim/sql/SqlAuthorizer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class HostStorage;
class LibraryCatalogue;
class SchemaObjects;
class SqliteConnection;
struct SqlError;

// The host's database cross-reference files in QSYS: QADBXREF (one row a file),
// QADBIFLD (its fields), QADBKFLD (its key fields) and QADBFDEP (which files are
// built over which). They describe exactly the tables, views and indexes that the
// libraries' SQLite files hold: refresh() reads every library and brings the rows
// in line, so whatever creates, alters or drops an object calls it afterwards.
//
// SQLite tables read as SQL tables (attribute TB), views as SQL views (VW), indexes
// as SQL indexes (IX). A table or view may be re-described as a physical (PF) or
// logical (LF) file with its text and keys; that description lasts as long as the
// object is not re-created or altered.
//
// The maintenance runs outside every job's transaction: on a connection of its own,
// or on the connection that made the definitions once its transaction has ended.
class CatalogueFiles
{
public:
    explicit CatalogueFiles(const HostStorage &storage);

    struct Key
    {
        QString field;
        QChar order; // 'A' ascending, 'D' descending
    };
    struct Description
    {
        QString attribute; // PF, LF, TB, VW
        QString text;
        QList<Key> keys;   // replace the file's key fields when given
    };

    // Creates the files when missing and makes them describe the libraries as they
    // are now. False (with the reason) when a library could not be read or QSYS
    // could not be written.
    bool refresh(QString *error = nullptr) const;
    // Brings in line only the rows of these objects and of what hangs on them (a
    // table's indexes, the files built over it), so that the work does not grow with
    // the library. On `db` when given: a connection with every library attached by
    // name and no transaction open, whose schema is current, so that no library's
    // schema is read afresh. The objects are found through `places`, kept from one
    // refresh to the next.
    bool refresh(const QList<SqlAuthorizer::Object> &objects, SqliteConnection *db, SchemaObjects &places,
                 QString *error = nullptr) const;
    bool describe(const QString &library, const QString &file, const Description &description,
                  QString *error = nullptr) const;

    // The nullable columns whose null indicator a select returns beside them.
    struct Indicated
    {
        QString table;
        QString column;
    };
    static const QList<Indicated> &indicatedColumns();
    static QString library();

private:
    // What a piece of upkeep does with the catalogue of each library it names.
    using Work = std::function<bool(const std::function<LibraryCatalogue(const QString &library)> &catalogueOf,
                                    SqlError *error)>;

    bool open(SqliteConnection *db, QString *error) const;
    // Runs `work` in one transaction on `db`, or on a connection of its own.
    bool inTransaction(const Work &work, QString *error, SqliteConnection *db = nullptr,
                       SchemaObjects *places = nullptr) const;

    const HostStorage &m_storage;
};
