#include "hostsim/sql/SqlAuthorizer.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

namespace {

enum class Verdict {
    Allow,
    Deny,
    ListedPragma,     // only the pragmas below
    UnlistedFunction, // every function but those below
};

struct Rule
{
    int action;
    Verdict verdict;
    const char *operation; // named in the refusal
};

const Rule rules[] = {
    {SQLITE_SELECT, Verdict::Allow, "SELECT"},
    {SQLITE_READ, Verdict::Allow, "SELECT"},
    {SQLITE_RECURSIVE, Verdict::Allow, "WITH RECURSIVE"},
    {SQLITE_INSERT, Verdict::Allow, "INSERT"},
    {SQLITE_UPDATE, Verdict::Allow, "UPDATE"},
    {SQLITE_DELETE, Verdict::Allow, "DELETE"},
    {SQLITE_TRANSACTION, Verdict::Allow, "COMMIT"},
    {SQLITE_SAVEPOINT, Verdict::Allow, "SAVEPOINT"},
    {SQLITE_CREATE_TABLE, Verdict::Allow, "CREATE TABLE"},
    {SQLITE_CREATE_TEMP_TABLE, Verdict::Allow, "CREATE TABLE"},
    {SQLITE_CREATE_VIEW, Verdict::Allow, "CREATE VIEW"},
    {SQLITE_CREATE_TEMP_VIEW, Verdict::Allow, "CREATE VIEW"},
    {SQLITE_CREATE_INDEX, Verdict::Allow, "CREATE INDEX"},
    {SQLITE_CREATE_TEMP_INDEX, Verdict::Allow, "CREATE INDEX"},
    {SQLITE_DROP_TABLE, Verdict::Allow, "DROP TABLE"},
    {SQLITE_DROP_TEMP_TABLE, Verdict::Allow, "DROP TABLE"},
    {SQLITE_DROP_VIEW, Verdict::Allow, "DROP VIEW"},
    {SQLITE_DROP_TEMP_VIEW, Verdict::Allow, "DROP VIEW"},
    {SQLITE_DROP_INDEX, Verdict::Allow, "DROP INDEX"},
    {SQLITE_DROP_TEMP_INDEX, Verdict::Allow, "DROP INDEX"},
    {SQLITE_ALTER_TABLE, Verdict::Allow, "ALTER TABLE"},
    {SQLITE_ANALYZE, Verdict::Allow, "ANALYZE"},
    {SQLITE_REINDEX, Verdict::Allow, "REINDEX"},
    {SQLITE_FUNCTION, Verdict::UnlistedFunction, "FUNCTION"},
    {SQLITE_PRAGMA, Verdict::ListedPragma, "PRAGMA"},
    {SQLITE_ATTACH, Verdict::Deny, "ATTACH"},
    {SQLITE_DETACH, Verdict::Deny, "DETACH"},
    {SQLITE_CREATE_TRIGGER, Verdict::Deny, "CREATE TRIGGER"},
    {SQLITE_CREATE_TEMP_TRIGGER, Verdict::Deny, "CREATE TRIGGER"},
    {SQLITE_DROP_TRIGGER, Verdict::Deny, "DROP TRIGGER"},
    {SQLITE_DROP_TEMP_TRIGGER, Verdict::Deny, "DROP TRIGGER"},
    {SQLITE_CREATE_VTABLE, Verdict::Deny, "CREATE VIRTUAL TABLE"},
    {SQLITE_DROP_VTABLE, Verdict::Deny, "DROP VIRTUAL TABLE"},
};

// They describe a table and change nothing; the others reveal paths or change the
// connection or its files.
const char *const listedPragmas[] = {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                                     "foreign_key_list"};

// Functions that read or write files or load code.
const char *const refusedFunctions[] = {"load_extension", "readfile", "writefile", "edit", "fts3_tokenizer",
                                        "zipfile", "sqlar_compress", "sqlar_uncompress", "fsdir"};

template<typename List>
bool listed(const List &names, const char *name)
{
    for (const char *entry : names) {
        if (name && sqlite3_stricmp(entry, name) == 0)
            return true;
    }
    return false;
}

const Rule *ruleFor(int action)
{
    for (const Rule &rule : rules) {
        if (rule.action == action)
            return &rule;
    }
    return nullptr;
}

} // namespace

int SqlAuthorizer::check(void *self, int action, const char *first, const char *second, const char *schema,
                         const char *)
{
    auto *authorizer = static_cast<SqlAuthorizer *>(self);
    if (authorizer->m_trusted)
        return SQLITE_OK;
    return authorizer->allows(action, first, second) && authorizer->allowsObjects(action, first, second, schema)
        ? SQLITE_OK
        : SQLITE_DENY;
}

void SqlAuthorizer::takeDefinitions(QList<Object> *created, QList<Object> *dropped, QList<Object> *altered)
{
    *created = std::exchange(m_created, {});
    *dropped = std::exchange(m_dropped, {});
    *altered = std::exchange(m_altered, {});
}

namespace {

// The library a schema name stands for; empty for QTEMP and the connection's own
// main database, which hold nothing of another user.
QString libraryOf(const char *schema)
{
    if (!schema || sqlite3_stricmp(schema, "temp") == 0 || sqlite3_stricmp(schema, "main") == 0)
        return {};
    return QString::fromUtf8(schema).toUpper();
}

// SQLite's own tables (and indexes) in a library: its statistics, its counters.
bool isInternal(const char *object)
{
    return object && sqlite3_strnicmp(object, "sqlite_", 7) == 0;
}

// The schema tables every definition reads and writes; a defensive connection lets no
// statement write them directly.
bool isSchemaTable(const char *object)
{
    for (const char *name : {"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"}) {
        if (sqlite3_stricmp(object, name) == 0)
            return true;
    }
    return false;
}

// Virtual tables every connection has that show how any library is stored (how many
// pages, and so rows, a table holds) or what the connection runs.
bool isStorageTable(const char *object)
{
    return object && (sqlite3_stricmp(object, "dbstat") == 0 || sqlite3_stricmp(object, "sqlite_stmt") == 0);
}

} // namespace

// SQLite's own tables of a library are the library's: whoever manages it (may grant on
// it) reads and changes them, no one else, so that nobody changes the statistics or
// counters other users' statements depend on.
bool SqlAuthorizer::objectAllowed(ObjectOperation operation, const QString &library, const char *object)
{
    if (!object || isSchemaTable(object))
        return true;
    const bool internal = isInternal(object);
    const QString name = QString::fromUtf8(object).toUpper();
    if (m_objects->allows(internal ? ObjectOperation::Grant : operation, library,
                          internal ? ObjectAccess::libraryObject() : name))
        return true;
    m_lastRefused = QStringLiteral(" to object: %1.%2").arg(library, name);
    return false;
}

// An allowed definition is kept in `objects` for the job to settle; SQLite's own tables
// (ANALYZE makes one) belong to their library, never to a user.
bool SqlAuthorizer::noted(ObjectOperation operation, const QString &library, const char *object, QList<Object> *objects)
{
    if (!objectAllowed(operation, library, object))
        return false;
    if (m_compiling && !isInternal(object))
        objects->append({library, QString::fromUtf8(object).toUpper()});
    return true;
}

bool SqlAuthorizer::allowsObjects(int action, const char *first, const char *second, const char *schema)
{
    const bool read = action == SQLITE_READ && first && schema;
    if (read && m_readObject == first && m_readSchema == schema)
        return true;
    if (action == SQLITE_READ && isStorageTable(first)) {
        if (m_objects && m_objects->seesStorage())
            return true;
        m_lastRefused = QStringLiteral(" to object: %1").arg(QString::fromUtf8(first).toUpper());
        return false;
    }
    const QString library = action == SQLITE_ALTER_TABLE ? libraryOf(first) : libraryOf(schema);
    if (library.isEmpty())
        return true;
    // A connection that knows no user manages no library.
    if (!m_objects) {
        if (action != SQLITE_ANALYZE && action != SQLITE_REINDEX && (!isInternal(first) || isSchemaTable(first)))
            return true;
        m_lastRefused = QStringLiteral(" to object: %1.%2").arg(library, QString::fromUtf8(first).toUpper());
        return false;
    }
    switch (action) {
    case SQLITE_READ:
        if (!objectAllowed(ObjectOperation::Read, library, first))
            return false;
        if (read) {
            m_readSchema = schema;
            m_readObject = first;
        }
        return true;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return objectAllowed(ObjectOperation::Change, library, first);
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW:
        return noted(ObjectOperation::Create, library, first, &m_created);
    case SQLITE_CREATE_INDEX:
        // An index changes how its table is kept: its maker needs the table's management.
        return objectAllowed(ObjectOperation::Drop, library, second)
            && noted(ObjectOperation::Create, library, first, &m_created);
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_INDEX:
        return noted(ObjectOperation::Drop, library, first, &m_dropped);
    case SQLITE_ALTER_TABLE:
        return noted(ObjectOperation::Drop, library, second, &m_altered);
    case SQLITE_ANALYZE:
        // The library's statistics steer every plan that reads its tables: its manager's.
        return objectAllowed(ObjectOperation::Read, library, first)
            && objectAllowed(ObjectOperation::Change, library, "sqlite_stat1");
    case SQLITE_REINDEX:
        return objectAllowed(ObjectOperation::Drop, library, first);
    default:
        return true;
    }
}

bool SqlAuthorizer::allows(int action, const char *first, const char *second)
{
    const Rule *rule = ruleFor(action);
    if (rule && rule->verdict == Verdict::Allow)
        return true;
    if (rule && rule->verdict == Verdict::ListedPragma && listed(listedPragmas, first))
        return true;
    if (rule && rule->verdict == Verdict::UnlistedFunction && !listed(refusedFunctions, second))
        return true;
    // Refused: what is named in the refusal.
    QString operation = rule ? QString::fromLatin1(rule->operation) : QStringLiteral("this operation");
    if (rule && rule->verdict == Verdict::ListedPragma)
        operation += u' ' + QString::fromUtf8(first).toUpper();
    else if (rule && rule->verdict == Verdict::UnlistedFunction)
        operation = QString::fromUtf8(second).toUpper();
    m_lastRefused = QStringLiteral(": ") + operation;
    return false;
}
