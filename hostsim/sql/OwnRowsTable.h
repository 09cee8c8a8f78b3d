#pragma once

#include "hostsim/sql/RecordTable.h"

#include <QList>
#include <QString>

#include <functional>

class SqliteConnection;
struct SqlError;

// The product's records (see RecordTable) as a job's user may read them, in the job's
// QTEMP under each record's own name, so that an unqualified name finds them first:
// every row for a user who may read the record whole, else the rows that name the user
// (trimmed and upper-cased, as profile names compare). A read-only virtual table whose
// rows come from the simulator's own fixed select, run trusted; the user's SQL never
// reads the record itself, and cannot make, drop or change these tables.
namespace OwnRowsTable {

struct Reader
{
    std::function<QString()> user;                      // the job's user now
    std::function<bool(const RecordTable &)> readsWhole; // whether that user reads the record whole
};

// Adds the tables to the connection's QTEMP (the simulator's own work, at the job's
// start); false, saying why, when one could not be made (its library is not attached).
bool install(SqliteConnection &connection, const QList<RecordTable> &records, Reader reader, SqlError *error);

// The condition on temp.sqlite_master that leaves these out of lists of the job's objects.
QString tempObjectsFilter();

} // namespace OwnRowsTable
