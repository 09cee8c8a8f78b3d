#pragma once

#include "hostsim/sql/SqlResult.h"

#include <QString>
#include <QStringList>

class SqliteConnection;

// Where a host keeps its data: DIR/system.db (user profiles with their password
// hashes, the id generator; never attached to a session) and one SQLite file per
// library in DIR/libraries/NAME.db.
class HostStorage
{
public:
    // SQLite attaches at most this many databases besides the session's QTEMP.
    static constexpr int MaxLibraries = 10;

    // A session's connection is confined to what a host user may do through SQL;
    // the simulator's own work (set-up, checks, maintenance) may be trusted.
    enum class Access { Confined, Trusted };

    explicit HostStorage(const QString &dataDir);

    QString dataDir() const { return m_dataDir; }
    QString systemDatabasePath() const;
    QString libraryPath(const QString &library) const;
    // Runs `script` (statements separated by semicolons) in one transaction on the
    // library's file; false with the file and SQLite's text in `error`.
    bool runScript(const QString &library, const QString &script, QString *error) const;
    bool hasHost() const;

    // The libraries present, in library list order: the system, product, general
    // and sample libraries first, then the others by name.
    QStringList libraries() const;

    // A new connection (its `temp` database is the job's QTEMP) and with every library
    // attached, `firstLibrary` (when given) first in the search order.
    bool openSession(SqliteConnection *connection, const QString &firstLibrary,
                     SqlError *error, Access access = Access::Confined) const;

private:
    QString m_dataDir;
};
