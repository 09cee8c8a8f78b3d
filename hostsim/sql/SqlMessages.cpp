/*
 * Turns a failed SQLite call into the host's SQL message. A busy or locked code becomes SQL0913,
 * naming the library when SQLite's text says which one is in use, and an interruption becomes
 * SQL0666. Any other text is matched against the rules in order, and the first match supplies the
 * id and a text filled with its uppercased captures. Text that no rule matches becomes SQL0901,
 * with SQLite's own text appended.
 */
#include "hostsim/sql/SqlMessages.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

struct Rule
{
    const char *pattern; // matched against SQLite's text; \1 is the object
    const char *id;
    const char *text;    // %1 is the object
};

// Patterns are unanchored and tried top to bottom, so the first rule that matches anywhere in the
// text wins. Rules whose text holds %2 capture the library as \1 and the object as \2.
const Rule rules[] = {
    {"no such table: (?:(\\w+)\\.)?(\\S+)", "SQL0204", "%1 in %2 type *FILE not found."},
    {"no such column: (\\S+)", "SQL0206", "Column or global variable %1 not found."},
    {"table (\\S+) already exists", "SQL0601", "%1 in *LIBL type *FILE already exists."},
    {"index (\\S+) already exists", "SQL0601", "%1 in *LIBL type *FILE already exists."},
    {"no such index: (\\S+)", "SQL0204", "%1 in *LIBL type *FILE not found."},
    {"UNIQUE constraint failed: (\\S+)", "SQL0803", "Duplicate key value specified for %1."},
    {"CHECK constraint failed: NUMERIC (\\S+)", "SQL0408", "Value for column or variable %1 not compatible."},
    {"CHECK constraint failed: TEXT (\\S+)", "SQL0408", "Value for column or variable %1 not compatible."},
    {"CHECK constraint failed: LENGTH (\\S+)", "SQL0404", "Value for column or variable %1 too long."},
    {"NOT NULL constraint failed: (\\S+)", "SQL0407", "Null values not allowed in column or variable %1."},
    {"near \"([^\"]*)\": syntax error", "SQL0104", "Token %1 was not valid."},
    {"incomplete input", "SQL0104", "Token <END-OF-STATEMENT> was not valid."},
    {"no such function: (\\S+)", "SQL0204", "%1 in *LIBL type *N not found."},
    {"(\\d+) values for (\\d+) columns", "SQL0117", "Statement inserts wrong number of values."},
    {"table (\\S+) has (\\d+) columns but (\\d+) values were supplied", "SQL0117",
     "Statement inserts wrong number of values."},
    {"unknown database (\\S+)", "SQL0204", "%1 in QSYS type *LIB not found."},
    {"not authorized to object: (?:(\\w+)\\.)?(\\S+)", "SQL0551", "Not authorized to object %1 in %2 type *FILE."},
    {"not authorized: (.+)", "SQL0552", "Not authorized to %1."},
};

// The session's QTEMP is SQLite's temp database, where views may use every library.
QString libraryName(const QString &schema)
{
    // An empty schema means the optional qualifier did not match. For example, "no such table:
    // orders" gives "ORDERS in *LIBL type *FILE not found."
    if (schema.isEmpty())
        return QStringLiteral("*LIBL");
    return schema == QLatin1String("temp") ? QStringLiteral("QTEMP") : schema.toUpper();
}

} // namespace

HostMessage SqlMessages::fromSqlite(const SqlError &error)
{
    // Extended result codes keep the primary code in their low byte, so masking lets variants such
    // as SQLITE_BUSY_SNAPSHOT count as busy.
    const int primary = error.code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        static const QRegularExpression library(QStringLiteral("^library (\\S+) in use"));
        const auto busy = library.match(error.text);
        if (busy.hasMatch())
            return {QStringLiteral("SQL0913"), QStringLiteral("Row or object %1 in QSYS type *LIB in use.").arg(busy.captured(1))};
        return {QStringLiteral("SQL0913"), QStringLiteral("Row or object in use.")};
    }
    if (primary == SQLITE_INTERRUPT)
        return {QStringLiteral("SQL0666"), QStringLiteral("SQL query exceeds specified time limit or storage limit.")};
    for (const Rule &rule : rules) {
        const auto match = QRegularExpression(QLatin1String(rule.pattern)).match(error.text);
        if (!match.hasMatch())
            continue;
        QString text = QLatin1String(rule.text);
        // For example, "not authorized to object: lib1.t" gives "Not authorized to object T in
        // LIB1 type *FILE."
        if (text.contains(QLatin1String("%2")))
            return {QLatin1String(rule.id), text.arg(match.captured(2).toUpper(), libraryName(match.captured(1)))};
        // Rules without %1, such as "incomplete input" or either SQL0117 rule, keep their text and
        // ignore the captures.
        if (text.contains(QLatin1String("%1")))
            text = text.arg(match.captured(1).toUpper());
        return {QLatin1String(rule.id), text};
    }
    return {QStringLiteral("SQL0901"), QStringLiteral("SQL system error. %1").arg(error.text)};
}
