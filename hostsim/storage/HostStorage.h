#pragma once

#include "hostsim/sql/SqlResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DamagedLibraries;
class ObjectAccess;
class SqliteConnection;

// Where a host keeps its data: DIR/system.db (user profiles with their password
// hashes, the id generator; never attached to a session), DIR/records.db (the host's
// records on their way into their libraries: see RecordWriter; never attached either)
// and one SQLite file per library in DIR/libraries/NAME.db.
class HostStorage
{
public:
    // SQLite attaches at most this many databases besides the session's QTEMP.
    static constexpr int MaxLibraries = 10;

    // A library's write-ahead log is cut back to this after a checkpoint, so that it
    // stays near this size however much is written and however long readers stay.
    static constexpr int WalLimitBytes = 4 * 1024 * 1024;

    // A session reads the system library, the catalogue that every look at a library
    // reads, through a mapping of its file of up to this size: its pages are read where
    // the system keeps the file rather than copied into a cache each session grows.
    static constexpr qint64 MappedCatalogueBytes = 256 * 1024 * 1024;

    // What every connection that writes to a library sets for it (`schema`: "main" or
    // the library's attached name).
    static QString writingPragmas(const QString &schema);

    // A session's connection is confined to what a host user may do through SQL;
    // the simulator's own work (set-up, checks, maintenance) may be trusted.
    enum class Access { Confined, Trusted };

    // Adds SQL functions to a new connection.
    using Functions = std::function<void(SqliteConnection *connection)>;

    explicit HostStorage(const QString &dataDir);

    QString dataDir() const { return m_dataDir; }
    QString systemDatabasePath() const;
    QString recordFilePath() const;
    QString libraryPath(const QString &library) const;
    // Runs `script` (statements separated by semicolons) in one transaction on the
    // library's file; false with the file and SQLite's text in `error`.
    bool runScript(const QString &library, const QString &script, QString *error) const;
    // Makes a new library file, or the system database, readable by its owner only and
    // with a write-ahead log, and runs `script` on it in one transaction.
    bool createLibrary(const QString &library, const QString &script, QString *error) const;
    bool createSystemDatabase(const QString &script, QString *error) const;
    bool hasHost() const;

    // The libraries present, in library list order: the system, product, general
    // and sample libraries first, then the others by name.
    QStringList libraries() const;
    // Those of them whose file is sound (see checkLibraries).
    QStringList servedLibraries() const;

    // Reads every library file through; one SQLite cannot read is set aside as damaged,
    // and a line naming it and its file is returned for each.
    QStringList checkLibraries() const;
    // The text telling a statement that names a damaged library which library it is;
    // empty when the statement names none.
    QString damageNamedIn(const QString &statement) const;

    // A new connection (its `temp` database is the job's QTEMP) and with every library
    // attached but the damaged ones, `firstLibrary` (when given) first in the search order. It has the
    // simulator's SQL functions and those added here. A confined one keeps to what
    // `objects` (when given) allows of the libraries' objects.
    bool openSession(SqliteConnection *connection, const QString &firstLibrary,
                     SqlError *error, Access access = Access::Confined,
                     const ObjectAccess *objects = nullptr) const;
    // A connection of the simulator's own (trusted) with `library` alone attached under
    // its name, for work that needs no other library: a fault of another leaves it be.
    bool openLibrary(SqliteConnection *connection, const QString &library, SqlError *error) const;
    // Adds `column` (its definition after the name) to a table of a host made before
    // the column was; nothing when the table has it.
    bool addColumn(const QString &library, const QString &table, const QString &column, const QString &definition,
                   QString *error) const;
    // From now on sessions' connections (of this storage and its copies) get these
    // functions too. Not while sessions open connections.
    void addFunctions(const Functions &add);

private:
    QString m_dataDir;
    static QString damageText(const QString &library);

    std::shared_ptr<std::vector<Functions>> m_functions = std::make_shared<std::vector<Functions>>();
    std::shared_ptr<DamagedLibraries> m_damaged;
};
