#pragma once

class SqliteConnection;

// DB2 for i scalar functions and special registers the tools use, added to a
// connection: HS_TIMESTAMP/HS_DATE/HS_TIME (the adapter's forms of CURRENT
// TIMESTAMP/DATE/TIME, local time in the host's formats), UCASE, LCASE, STRIP,
// CONCAT, DIGITS, CHAR, VARCHAR, INT, INTEGER, DEC, DECIMAL, VALUE, POSSTR, LOCATE.
namespace SqlFunctions {
void registerAll(SqliteConnection *connection);
}
