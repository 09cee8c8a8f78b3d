#include "hostsim/usage/StatementShape.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqlRow.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

namespace {

// Shapes kept per session before the oldest are dropped.
constexpr int maxShapes = 2000;

// Compiled once: a statement's shape is read for every new text a session runs.
QRegularExpression clause(const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

bool hasClause(const QString &text, const QRegularExpression &pattern)
{
    return pattern.match(text).hasMatch();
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

bool changesSchema(const QString &sqlite)
{
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|DROP|ALTER)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sqlite).hasMatch();
}

bool opensDataLibrary(const StatementShape &shape)
{
    const QString prefix = HostNames::dataLibrary + u'/';
    const auto inData = [&prefix](const QString &object) { return object.startsWith(prefix); };
    return std::any_of(shape.tables.cbegin(), shape.tables.cend(), inData)
           || std::any_of(shape.indexes.cbegin(), shape.indexes.cend(), inData);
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
    m_databases.clear();
}

StatementShape StatementAnalyzer::shapeOf(SqliteConnection &connection, const QString &original,
                                          const std::function<QString()> &toSqlite)
{
    if (changesSchema(original)) {
        forget();
        StatementShape definition;
        definition.dataLibrary = true;
        return definition;
    }
    const QString key = shapeKey(original);
    const auto known = m_shapes.constFind(key);
    if (known != m_shapes.cend())
        return *known;
    const QString sqlite = toSqlite();
    StatementShape shape;
    if (!readOpenedObjects(connection, sqlite, &shape))
        return shape;
    readPlan(connection, sqlite, &shape);
    static const QRegularExpression ordering = clause("\\bORDER\\s+BY\\b");
    static const QRegularExpression grouping = clause("\\bGROUP\\s+BY\\b");
    static const QRegularExpression unioning = clause("\\bUNION\\b");
    static const QRegularExpression subquery = clause("\\(\\s*SELECT\\b");
    shape.ordering = hasClause(original, ordering);
    shape.grouping = hasClause(original, grouping);
    shape.unioning = shape.unioning || hasClause(original, unioning);
    shape.subquery = shape.subquery || hasClause(original, subquery);
    shape.dataLibrary = opensDataLibrary(shape);
    if (m_shapes.size() >= maxShapes)
        m_shapes.clear();
    m_shapes.insert(key, shape);
    return shape;
}

StatementAnalyzer::Object StatementAnalyzer::objectAt(SqliteConnection &connection, int database, qint64 rootPage)
{
    const auto key = qMakePair(database, rootPage);
    const auto known = m_objects.constFind(key);
    if (known != m_objects.cend())
        return *known;
    // Database numbers as the program's cursors give them: main, temp, then each library.
    while (m_databases.size() <= database) {
        const char *name = sqlite3_db_name(connection.handle(), int(m_databases.size()));
        m_databases << (name ? QString::fromUtf8(name) : QString());
        if (!name)
            break;
    }
    Object object;
    const QString schema = m_databases.value(database);
    ResultTable rows;
    if (!schema.isEmpty() && schema != QLatin1String("main")
        && connection.run(QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE rootpage = ?").arg(SqlQuoting::identifier(schema)),
                          {rootPage}, &rows, nullptr)
        && !rows.rows.isEmpty()) {
        object.library = schema == QLatin1String("temp") ? HostNames::tempLibrary : schema.toUpper();
        object.name = rows.rows.first().value(0).toString().toUpper();
        object.isIndex = rows.rows.first().value(1).toString() == QLatin1String("index");
    }
    m_objects.insert(key, object);
    return object;
}

// The cursors the program opens name the tables and indexes by root page. Only the
// instructions' names and operands are read, where SQLite holds them: a program has
// tens of instructions, and values built for all of them cost more than the reading.
bool StatementAnalyzer::readOpenedObjects(SqliteConnection &connection, const QString &sqlite, StatementShape *shape)
{
    QList<QPair<int, qint64>> cursors; // database, root page
    RowSink program;
    program.inPlace = [&cursors](const SqlRow &op) {
        const QByteArrayView opcode = op.text(1);
        if (opcode == QByteArrayView("OpenRead") || opcode == QByteArrayView("OpenWrite"))
            cursors.append({int(op.integer(4)), op.integer(3)});
        return true;
    };
    if (!connection.run(QStringLiteral("EXPLAIN ") + sqlite, {}, program, nullptr))
        return false;
    for (const auto &[database, rootPage] : std::as_const(cursors)) {
        const Object object = objectAt(connection, database, rootPage);
        if (object.name.isEmpty())
            continue;
        QStringList &list = object.isIndex ? shape->indexes : shape->tables;
        const QString qualified = object.library + u'/' + object.name;
        if (!list.contains(qualified))
            list << qualified;
    }
    return true;
}

void StatementAnalyzer::readPlan(SqliteConnection &connection, const QString &sqlite, StatementShape *shape)
{
    ResultTable plan;
    if (!connection.run(QStringLiteral("EXPLAIN QUERY PLAN ") + sqlite, {}, &plan, nullptr))
        return;
    int topLevelLoops = 0;
    for (const QVariantList &step : std::as_const(plan.rows)) {
        const QString detail = step.value(3).toString();
        const bool loop = detail.startsWith(QLatin1String("SCAN ")) || detail.startsWith(QLatin1String("SEARCH "));
        if (loop && step.value(1).toInt() == 0)
            ++topLevelLoops;
        if (detail.contains(QLatin1String("AUTOMATIC")))
            ++shape->indexesBuilt;
        else if (detail.contains(QLatin1String(" INDEX ")))
            ++shape->indexesUsed;
        else if (detail.startsWith(QLatin1String("SCAN ")) && !detail.contains(QLatin1String("CONSTANT ROW")))
            ++shape->tableScans;
        if (detail.contains(QLatin1String("TEMP B-TREE")))
            ++shape->tempFiles;
        if (detail.startsWith(QLatin1String("COMPOUND")))
            shape->unioning = true;
        if (detail.contains(QLatin1String("SCALAR SUBQUERY")) || detail.contains(QLatin1String("LIST SUBQUERY"))
            || detail.contains(QLatin1String("CORRELATED")))
            shape->subquery = true;
    }
    shape->joining = topLevelLoops > 1;
}
