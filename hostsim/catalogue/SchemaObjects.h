#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

class SqliteConnection;
struct SqlError;

// The tables, views and indexes of one name in a library's schema table, read by
// where they sit in it rather than by a scan of the whole table, which has no index
// and grows with the library. Where the rows of each name sit is kept from one
// look-up to the next, per library; the schema's own hashed look-ups (table info,
// index list) say how many objects a name has, so a row that moved where the kept
// places cannot see it (a renamed object, a dropped object's place taken again)
// makes the places be read afresh, never a row missed. Used from any session's
// thread.
class SchemaObjects
{
public:
    struct Object
    {
        QString type; // table, view, index
        QString name; // as SQLite keeps it
        QString table;
        QString sql;
        QString hostName() const { return name.toUpper(); }
    };

    // The objects named `name` or built over a table so named (compared without
    // regard to case; SQLite's own objects left out), in schema table order, of the
    // library `library` attached to `db` as `schema`.
    bool objectsOf(SqliteConnection &db, const QString &library, const QString &schema, const QString &name,
                   QList<Object> *objects, SqlError *error);

private:
    struct Places
    {
        QHash<QString, QList<qint64>> rows; // by name and by table name, upper case
        qint64 last = 0;                    // the last row read
    };

    static bool catchUp(SqliteConnection &db, const QString &schema, Places *places, SqlError *error);
    static bool readRows(SqliteConnection &db, const QString &schema, const QString &name, Places *places,
                         QList<Object> *objects, SqlError *error);
    static int countObjects(SqliteConnection &db, const QString &schema, const QString &name);

    std::mutex m_mutex;
    QHash<QString, Places> m_libraries;
};
