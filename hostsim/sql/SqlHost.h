#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/sql/DefinitionObserver.h"
#include "hostsim/sql/ObjectAccess.h"
#include "hostsim/sql/RecordTable.h"
#include "hostsim/sql/SqlResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ProcedureRegistry;
class SqliteConnection;
class TableCounts;
struct SqlError;

// What a job's SQL runner needs of the host it runs on: its libraries and how many were
// made while the host runs, the statement log, the definition observers, the kept table
// counts, the SQL procedures and the authority between users. The server's host context
// provides it, so the SQL core needs nothing of the server, the storage or the catalogue.
class SqlHost
{
public:
    virtual ~SqlHost() = default;

    // The libraries present, in library list order, and the file of each.
    virtual QStringList libraries() const = 0;
    virtual QString libraryPath(const QString &library) const = 0;
    // Where a statement's unqualified new objects go.
    virtual QString currentLibrary() const = 0;
    // Opens a job's connection: its QTEMP and every sound library attached, confined to
    // what `objects` allows.
    virtual bool openJobConnection(SqliteConnection *connection, const ObjectAccess *objects,
                                   SqlError *error) const = 0;
    // The text telling a statement that names a damaged library which library it is;
    // empty when it names none.
    virtual QString damageNamedIn(const QString &statement) const = 0;
    // The sink a select's rows go through on their way to `sink`: the host adds the
    // null indicators of its catalogue files' nullable columns.
    virtual RowSink withNullIndicators(const RowSink &sink) const = 0;
    virtual int libraryGeneration() const = 0;
    virtual void recordStatement(const QString &statement) = 0;
    // Objects were defined, altered or dropped, and what defined them is committed.
    virtual void definitionsChanged(const DefinedObjects &defined) const = 0;
    virtual const ProcedureRegistry &procedures() const = 0;
    // The longest a job waits for its turn to write a library (or any lock).
    virtual int longestWaitSeconds() const = 0;
    // The tables' row and distinct-key counts, kept for the whole host.
    virtual TableCounts &tableCounts() const = 0;

    // The authority between users as a job's SQL meets it: the confinement of its
    // connection, the owners its definitions make and remove, and a changed YKPRIVUSR.
    virtual std::unique_ptr<ObjectAccess> accessFor(const QString &user) const = 0;
    virtual void objectCreated(const QString &user, const QString &library, const QString &object) = 0;
    virtual void objectDropped(const QString &library, const QString &object) = 0;
    virtual void objectRenamed(const QString &library, const QString &object, const QString &newName) = 0;
    virtual void privilegesChanged() = 0;
    // Rows of the tables whose writers are kept (see HostAuthority::keepRowWriters):
    // once committed, each row written (true) is the user's, each deleted (false) no one's.
    virtual bool keepsRowWriters(const QString &library, const QString &table) const = 0;
    virtual void rowsChanged(const QString &user, const QString &library, const QString &table,
                             const QHash<qint64, bool> &rows) = 0;
    // Rows `writer` is about to commit into such a table, as its connection sees them:
    // the refusal of the table's rule (see HostAuthority::keepRowWriters), else nothing.
    virtual std::optional<HostMessage> refusedRows(SqliteConnection &connection, const QString &writer,
                                                   const QString &library, const QString &table,
                                                   const QList<qint64> &rows) const = 0;
    // The product's records, which a job reads as OwnRowsTable shows them.
    virtual QList<RecordTable> recordTables() const = 0;
};
