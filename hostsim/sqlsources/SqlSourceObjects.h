#pragma once

#include "hostsim/sqlsources/SqlListing.h"

#include <QList>
#include <QString>

#include <optional>

class HostStorage;
class SqliteConnection;

// The host objects that hold SQL: programs, service programs and SQL packages with
// their embedded statements (QSYS/HSOBJSQL), query definitions and Query Manager
// queries (QSYS/HSQRYDEF), and source physical files, whose records carry their member
// in SRCMBR. `hostsim init` puts a few of each into the sample library.
class SqlSourceObjects
{
public:
    explicit SqlSourceObjects(const HostStorage &storage);

    // At init: the tables, the sample objects and their catalogue entries.
    bool create(QString *error) const;

    // The columns of a source file whose records hold `dataLength` characters.
    static QString sourceFileColumns(int dataLength);
    // Marks a catalogued file as a source file (DBXTYP S) after the catalogue saw it.
    static bool markSourceFile(const HostStorage &storage, const QString &library, const QString &file, QString *error);

    // The embedded statements of an object, in order; nullopt when there is no such
    // object of that type.
    static std::optional<QList<SqlListing::Statement>> statementsOf(SqliteConnection &session, const QString &library,
                                                                    const QString &object, const QString &objectType);
    // The statement of a query of one of `types`, the first type found first.
    struct Query
    {
        QString type;
        QString statement;
    };
    static std::optional<Query> queryOf(SqliteConnection &session, const QString &library, const QString &object,
                                        const QStringList &types);

private:
    const HostStorage &m_storage;
};
