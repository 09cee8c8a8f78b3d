#pragma once

#include <QString>

class SqliteConnection;

// The usage-tracking tables of the product's data library: profiles and their
// collection runs, the filters the tools write, and the statement repository the
// collector fills (jobs, programs, libraries, files, statements, one detail row per
// run of a statement and the profiles that run belongs to).
namespace UsageTables {

QString schema();
// ConvertIpToNumeric('a.b.c.d'): the address as one number, NULL when it is none.
void registerFunctions(SqliteConnection *connection);
// The numeric form of a dotted IPv4 address; -1 when the text is not one.
qint64 ipToNumber(const QString &address);

} // namespace UsageTables
