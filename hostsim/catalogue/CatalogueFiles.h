#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class HostStorage;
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
// The maintenance runs on a connection of its own, outside every session, so that
// it neither joins a job's transaction nor is bound by a job's limits.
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
    static QString schemaOf(const QString &name);
    bool open(SqliteConnection *db, QString *error) const;
    bool inTransaction(const std::function<bool(SqliteConnection &, SqlError *)> &work, QString *error) const;

    const HostStorage &m_storage;
};
