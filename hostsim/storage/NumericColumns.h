#pragma once

#include <QString>

// The host refuses text in a numeric column, where SQLite keeps what it cannot convert.
// Every table a script of the simulator creates gets one named check per numeric column
// (DECIMAL, NUMERIC, INTEGER, SMALLINT, BIGINT, REAL, FLOAT, DOUBLE), so that SQLite
// refuses the write; SQLite names the failed check, and the session reports it as the
// host does.
namespace NumericColumns {

// The script with the checks added to each of its CREATE TABLE statements; text in
// quotes and comments is left as it is.
QString checked(const QString &script);
// The name of the check on `column`, as SQLite's failure names it.
QString checkName(const QString &column);

} // namespace NumericColumns
