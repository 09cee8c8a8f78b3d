#include "hostsim/sql/SqlAuthorizer.h"

#include <sqlite3.h>

#include <cstring>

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

int SqlAuthorizer::check(void *self, int action, const char *first, const char *second, const char *,
                         const char *)
{
    auto *authorizer = static_cast<SqlAuthorizer *>(self);
    return authorizer->m_trusted || authorizer->allows(action, first, second) ? SQLITE_OK : SQLITE_DENY;
}

bool SqlAuthorizer::allows(int action, const char *first, const char *second)
{
    const Rule *rule = ruleFor(action);
    bool allowed = false;
    QString operation = rule ? QString::fromLatin1(rule->operation) : QStringLiteral("this operation");
    if (rule) {
        switch (rule->verdict) {
        case Verdict::Allow:
            allowed = true;
            break;
        case Verdict::Deny:
            break;
        case Verdict::ListedPragma:
            allowed = listed(listedPragmas, first);
            operation += u' ' + QString::fromUtf8(first).toUpper();
            break;
        case Verdict::UnlistedFunction:
            allowed = !listed(refusedFunctions, second);
            operation = QString::fromUtf8(second).toUpper();
            break;
        }
    }
    if (!allowed)
        m_lastRefused = operation;
    return allowed;
}
