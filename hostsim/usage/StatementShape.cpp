#include "hostsim/usage/StatementShape.h"

#include "hostsim/sql/SqlAdapter.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/sql/SqliteLexing.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Shapes kept before they are all dropped.
constexpr int maxShapes = 2000;

// Compiled once: a statement's shape is read for every new text the sessions run.
QRegularExpression clause(const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

// The text with its literals, quoted names and comments blanked: a clause's words
// written inside one make no clause.
QString codeOf(const QString &text)
{
    QString code = text;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        qsizetype end = SqliteLexing::commentEnd(text, i);
        if (end == i && (c == u'\'' || c == u'"' || c == u'`' || c == u'['))
            end = SqliteLexing::quotedEnd(text, i, SqliteLexing::closingOf(c));
        if (end == i) {
            ++i;
            continue;
        }
        std::fill(code.begin() + i, code.begin() + end, u' ');
        i = end;
    }
    return code;
}

// Most texts lack the clause's word: looking for it costs less than the pattern.
bool hasClause(const QString &text, QLatin1StringView word, const QRegularExpression &pattern)
{
    return text.contains(word, Qt::CaseInsensitive) && pattern.match(text).hasMatch();
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

bool afterLike(const QString &key)
{
    const QString before = key.trimmed();
    return before.endsWith(QLatin1String("LIKE"), Qt::CaseInsensitive)
           && (before.size() == 4 || !isNamePart(before.at(before.size() - 5)));
}

// Where the literal or quoted name starting at `from` ends (past its closing quote).
qsizetype quotedEnd(const QString &text, qsizetype from)
{
    const QChar quote = text.at(from);
    qsizetype at = from + 1;
    while (at < text.size()) {
        if (text.at(at) == quote) {
            if (at + 1 < text.size() && text.at(at + 1) == quote) {
                at += 2;
                continue;
            }
            return at + 1;
        }
        ++at;
    }
    return at;
}

// Steps one statement of the analysis's own to its end, handing each row to `row`
// where SQLite holds it: its listings need none of what the connection's run()
// describes of a job's results. False when it cannot be compiled or fails.
bool stepThrough(SqliteConnection &connection, const QString &sql, const std::function<void(sqlite3_stmt *)> &row)
{
    SqliteConnection::Writes none;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> statement(
        connection.prepareKept(sql, 0, &none, nullptr), &sqlite3_finalize);
    if (!statement)
        return false;
    int code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW)
        row(statement.get());
    return code == SQLITE_DONE;
}

QByteArrayView textOf(sqlite3_stmt *statement, int column)
{
    return {reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            qsizetype(sqlite3_column_bytes(statement, column))};
}

} // namespace

QString StatementAnalyzer::shapeKey(const QString &text)
{
    QString key;
    key.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = quotedEnd(text, at);
            const bool keep = c == u'"' || afterLike(key);
            key += keep ? QStringView(text).mid(at, end - at) : QStringView(u"?");
            at = end;
        } else if (c.isDigit() && (key.isEmpty() || !isNamePart(key.back()))) {
            while (at < text.size() && (text.at(at).isLetterOrNumber() || text.at(at) == u'.'))
                ++at;
            key += u'?';
        } else {
            key += c;
            ++at;
        }
    }
    return key;
}

void StatementAnalyzer::forget()
{
    m_shapes.clear();
    m_objects.clear();
    m_versions.clear();
    m_databases.clear();
    m_snapshotVersions.clear();
}

void StatementAnalyzer::beginSnapshot()
{
    m_snapshot = true;
    m_snapshotVersions.clear();
}

void StatementAnalyzer::endSnapshot()
{
    m_snapshot = false;
    m_snapshotVersions.clear();
}

bool StatementAnalyzer::shapeOf(SqliteConnection &connection, const QString &original, const QString &sqlite,
                                StatementShape *shape)
{
    *shape = StatementShape();
    // Root pages and plans learnt so far may be other objects' after it.
    if (SqlAdapter::definesObjects(original)) {
        forget();
        return true;
    }
    const QString key = shapeKey(sqlite);
    const auto known = m_shapes.constFind(key);
    if (known != m_shapes.cend() && versionsHold(connection, known->schemas)) {
        *shape = known->shape;
        return true;
    }
    Schemas schemas;
    const bool compiled = connection.handle() && readOpenedObjects(connection, sqlite, shape, &schemas);
    if (compiled)
        readPlan(connection, sqlite, shape);
    readClauses(original, shape);
    if (!compiled)
        return false;
    if (m_shapes.size() >= maxShapes)
        m_shapes.clear();
    m_shapes.insert(key, {*shape, schemas});
    return true;
}

void StatementAnalyzer::readClauses(const QString &original, StatementShape *shape)
{
    static const QRegularExpression ordering = clause("\\bORDER\\s+BY\\b");
    static const QRegularExpression grouping = clause("\\bGROUP\\s+BY\\b");
    static const QRegularExpression unioning = clause("\\bUNION\\b");
    static const QRegularExpression subquery = clause("\\(\\s*SELECT\\b");
    const QString code = codeOf(original);
    shape->ordering = hasClause(code, QLatin1StringView("ORDER"), ordering);
    shape->grouping = hasClause(code, QLatin1StringView("GROUP"), grouping);
    shape->unioning = shape->unioning || hasClause(code, QLatin1StringView("UNION"), unioning);
    shape->subquery = shape->subquery || hasClause(code, QLatin1StringView("("), subquery);
}

QString StatementAnalyzer::databaseName(SqliteConnection &connection, int database)
{
    // Database numbers as the program gives them: main, temp, then each library.
    while (m_databases.size() <= database) {
        const char *name = sqlite3_db_name(connection.handle(), int(m_databases.size()));
        m_databases << (name ? QString::fromUtf8(name) : QString());
        if (!name)
            break;
    }
    return m_databases.value(database);
}

StatementAnalyzer::Object StatementAnalyzer::objectAt(SqliteConnection &connection, int database, qint64 rootPage)
{
    const auto key = qMakePair(database, rootPage);
    const auto known = m_objects.constFind(key);
    if (known != m_objects.cend())
        return *known;
    Object object;
    const QString schema = databaseName(connection, database);
    ResultTable rows;
    if (!schema.isEmpty() && schema != QLatin1String("main")
        && connection.run(QStringLiteral("SELECT name, type, tbl_name FROM %1.sqlite_master WHERE rootpage = ?")
                              .arg(SqlQuoting::identifier(schema)),
                          {rootPage}, &rows, nullptr)
        && !rows.rows.isEmpty()) {
        object.library = schema == QLatin1String("temp") ? HostNames::tempLibrary : schema.toUpper();
        object.name = rows.rows.first().value(0).toString().toUpper();
        object.isIndex = rows.rows.first().value(1).toString() == QLatin1String("index");
        if (object.isIndex)
            object.table = rows.rows.first().value(2).toString().toUpper();
    }
    m_objects.insert(key, object);
    return object;
}

// The cursors the program opens name the tables and indexes by root page, as do the
// instructions that empty a whole table (a DELETE without WHERE opens none); its
// transactions give the schema version of each database it was compiled against. Only
// the instructions' names and operands are read, where SQLite holds them: a program
// has tens of instructions, and values built for all of them cost more than the reading.
bool StatementAnalyzer::readProgram(SqliteConnection &connection, const QString &sqlite, Program *program)
{
    return stepThrough(connection, QStringLiteral("EXPLAIN ") + sqlite, [program](sqlite3_stmt *op) {
        // Columns: address, opcode, P1, P2, P3, ...
        const QByteArrayView opcode = textOf(op, 1);
        if (opcode == QByteArrayView("OpenRead") || opcode == QByteArrayView("OpenWrite")
            || opcode == QByteArrayView("ReopenIdx"))
            program->cursors.append({sqlite3_column_int(op, 4), sqlite3_column_int64(op, 3)});
        else if (opcode == QByteArrayView("Clear"))
            program->cursors.append({sqlite3_column_int(op, 3), sqlite3_column_int64(op, 2)});
        else if (opcode == QByteArrayView("Transaction"))
            program->schemas.append({sqlite3_column_int(op, 2), sqlite3_column_int64(op, 4)});
    });
}

// A connection reads a database's schema again only when a statement runs on it, and
// a program is only listed: one compiled against a schema another connection has
// changed since names root pages that may now be other objects' or none. Such a
// schema is read again, and what was learnt of objects is forgotten. Within a
// snapshot no other connection's change shows, so each version is read once in it.
bool StatementAnalyzer::schemasCurrent(SqliteConnection &connection, const Schemas &schemas)
{
    bool current = true;
    for (const auto &[database, version] : schemas) {
        const qint64 now = schemaVersion(connection, database);
        if (now >= 0 && now == version)
            continue;
        current = false;
        const SqliteConnection::Trusted trusted(connection);
        const QString schema = SqlQuoting::identifier(databaseName(connection, database));
        stepThrough(connection, QStringLiteral("SELECT 1 FROM %1.sqlite_master LIMIT 1").arg(schema),
                    [](sqlite3_stmt *) {});
    }
    if (!current)
        forget();
    return current;
}

bool StatementAnalyzer::versionsHold(SqliteConnection &connection, const Schemas &schemas)
{
    return std::all_of(schemas.cbegin(), schemas.cend(), [&](const QPair<int, qint64> &schema) {
        const qint64 now = schemaVersion(connection, schema.first);
        return now >= 0 && now == schema.second;
    });
}

qint64 StatementAnalyzer::schemaVersion(SqliteConnection &connection, int database)
{
    const SqliteConnection::Trusted trusted(connection);
    // A fault may have ended the snapshot's transaction early.
    if (m_snapshot && sqlite3_get_autocommit(connection.handle()))
        endSnapshot();
    qint64 now = m_snapshotVersions.value(database, -1);
    if (now >= 0)
        return now;
    const QString schema = SqlQuoting::identifier(databaseName(connection, database));
    const auto read = [&now](sqlite3_stmt *row) { now = sqlite3_column_int64(row, 0); };
    if (stepThrough(connection, QStringLiteral("PRAGMA %1.schema_version").arg(schema), read) && m_snapshot)
        m_snapshotVersions.insert(database, now);
    return now;
}

// What was learnt of a database's objects holds for the schema version it was read
// under: SQLite may have read a schema again by itself since (compiling a statement
// that named an object it did not know yet).
void StatementAnalyzer::keepObjectsOf(const Schemas &schemas)
{
    for (const auto &[database, version] : schemas) {
        if (m_versions.value(database, -1) == version)
            continue;
        m_objects.removeIf([database](const auto &object) { return object.key().first == database; });
        m_versions.insert(database, version);
    }
}

bool StatementAnalyzer::readOpenedObjects(SqliteConnection &connection, const QString &sqlite, StatementShape *shape,
                                          Schemas *schemas)
{
    // Once more when a schema had changed: the program is then compiled against it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Program program;
        if (!readProgram(connection, sqlite, &program))
            return false;
        if (!schemasCurrent(connection, program.schemas))
            continue;
        keepObjectsOf(program.schemas);
        *schemas = program.schemas;
        for (const auto &[database, rootPage] : std::as_const(program.cursors)) {
            const Object object = objectAt(connection, database, rootPage);
            if (object.name.isEmpty())
                continue;
            const auto note = [&object](QStringList &list, const QString &name) {
                const QString qualified = object.library + u'/' + name;
                if (!list.contains(qualified))
                    list << qualified;
            };
            // A table read only through an index (a count, covered columns) is read all the same.
            if (object.isIndex)
                note(shape->indexes, object.name);
            note(shape->tables, object.isIndex ? object.table : object.name);
        }
        return true;
    }
    return false;
}

void StatementAnalyzer::readPlan(SqliteConnection &connection, const QString &sqlite, StatementShape *shape)
{
    int topLevelLoops = 0;
    stepThrough(connection, QStringLiteral("EXPLAIN QUERY PLAN ") + sqlite, [&](sqlite3_stmt *step) {
        const QByteArrayView detail = textOf(step, 3);
        const bool scan = detail.startsWith("SCAN ");
        if ((scan || detail.startsWith("SEARCH ")) && sqlite3_column_int(step, 1) == 0)
            ++topLevelLoops;
        if (detail.contains("AUTOMATIC"))
            ++shape->indexesBuilt;
        else if (detail.contains(" INDEX "))
            ++shape->indexesUsed;
        else if (scan && !detail.contains("CONSTANT ROW"))
            ++shape->tableScans;
        if (detail.contains("TEMP B-TREE"))
            ++shape->tempFiles;
        if (detail.startsWith("COMPOUND"))
            shape->unioning = true;
        if (detail.contains("SCALAR SUBQUERY") || detail.contains("LIST SUBQUERY") || detail.contains("CORRELATED"))
            shape->subquery = true;
    });
    shape->joining = topLevelLoops > 1;
}
