/*
 * Carries out a CALL of YKCRTIDX. run checks the two parameters and takes one of two paths. With a
 * build id and *YES or *NO, it reads the build's registered rows and checks that each was written
 * by the job's user or by no user. It then creates each index through IndexStatements, logs each
 * outcome under a newly issued log id and stores each status. With a statement id and a number, it
 * runs the one statement kept in YKSQL after the same writer check. read and write run plain SQL
 * on the job's connection and turn SQLite failures into host messages.
 */
#include "hostsim/indexes/IndexBuild.h"

#include "hostsim/indexes/IndexStatements.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlMessages.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/IdGenerator.h"

#include <QRegularExpression>

namespace {

// The one answer for any badly shaped parameter list: a first value that is not a number, a count
// other than two, or a second value that is neither *YES, *NO nor a number.
HostMessage badParameters()
{
    return {QStringLiteral("CPD0172"), QStringLiteral("Parameters passed on CALL do not match those required.")};
}

// Qualifies a table of the data library, e.g. YKSQL becomes the data library's name, a dot, then
// YKSQL.
QString table(const QString &name)
{
    return HostNames::dataLibrary + u'.' + name;
}

} // namespace

IndexBuild::IndexBuild(HostContext &context, SqlRunner &sql)
    : m_context(context)
    , m_sql(sql)
{
}

bool IndexBuild::run(const QStringList &parameters, HostMessage *error)
{
    bool isNumber = false;
    // value(0) stays in range on an empty list, and at(1) below is reached only once the size is
    // exactly two.
    const qint64 first = parameters.value(0).trimmed().toLongLong(&isNumber);
    if (!isNumber || parameters.size() != 2) {
        *error = badParameters();
        return false;
    }
    // Only the second value is upper-cased, so *yes and *no are accepted as *YES and *NO.
    const QString second = parameters.at(1).toUpper();
    if (second == QLatin1String("*YES") || second == QLatin1String("*NO"))
        return buildRegistered(first, second == QLatin1String("*YES"), error);
    // The second number names the schedule entry that runs the build.
    second.toLongLong(&isNumber);
    if (!isNumber) {
        *error = badParameters();
        return false;
    }
    // The schedule number is only checked to be a number; the statement id alone picks what runs.
    return buildStatement(first, error);
}

bool IndexBuild::read(const QString &sql, const QVariantList &bindings, QList<QVariantList> *rows, HostMessage *error)
{
    // On success all returned rows are assigned to *rows; on failure *rows is left as it was and
    // the SQLite error becomes a host message.
    ResultTable table;
    SqlError failure;
    if (!m_sql.connection().run(sql, bindings, &table, &failure)) {
        *error = SqlMessages::fromSqlite(failure);
        return false;
    }
    *rows = table.rows;
    return true;
}

bool IndexBuild::write(const QString &sql, const QVariantList &bindings, HostMessage *error)
{
    // Writes go through read and drop any rows, so an INSERT or UPDATE failure comes back the same
    // way as a SELECT's.
    QList<QVariantList> ignored;
    return read(sql, bindings, &ignored, error);
}

// A row no user wrote is the simulator's own; one another user wrote or changed would
// have its statement run with this job's authority.
bool IndexBuild::writtenByJobUser(const QString &table, qint64 row, HostMessage *error) const
{
    QString writer;
    // A writer that cannot be looked up refuses the row rather than counting as no writer.
    if (!m_context.authority().rowWriter(HostNames::dataLibrary, table, row, &writer)) {
        *error = {QStringLiteral("CPF9898"), QStringLiteral("The writer of a row of %1 cannot be read.").arg(table)};
        return false;
    }
    // The names are compared without case, so a writer stored as 'dev1' matches the job user DEV1.
    if (writer.isEmpty() || writer.compare(m_sql.user(), Qt::CaseInsensitive) == 0)
        return true;
    *error = {QStringLiteral("CPF9898"),
              QStringLiteral("A row of %1 was written by another user than %2: it is not run.").arg(table, m_sql.user())};
    return false;
}

// Appends one line to *log for a drop, a creation or a failure; only the CREATE decides the
// result, and its message fills *error.
bool IndexBuild::createOne(const Registered &index, bool dropFirst, QStringList *log, HostMessage *error)
{
    IndexStatements statements(m_context, m_sql);
    const QString qualified = index.library + u'/' + index.name;
    // With *YES a DROP is tried first; if it fails, for example because the index does not exist
    // yet, nothing is logged and creation goes on.
    if (dropFirst) {
        HostMessage ignored;
        if (statements.run(QStringLiteral("DROP INDEX ") + qualified, &ignored))
            *log << QStringLiteral("Index %1 dropped.").arg(qualified);
    }
    if (!statements.run(index.statement, error)) {
        *log << QStringLiteral("Index %1 not created: %2").arg(qualified, error->formatted());
        return false;
    }
    *log << QStringLiteral("Index %1 created.").arg(qualified);
    // Text is set only after a successful create. A failing COMMENT neither fails the index nor
    // adds a log line.
    if (!index.description.isEmpty()) {
        HostMessage ignored;
        statements.run(QStringLiteral("COMMENT ON INDEX %1 IS %2").arg(qualified, SqlQuoting::literal(index.description)),
                       &ignored);
    }
    return true;
}

bool IndexBuild::buildRegistered(qint64 buildId, bool dropFirst, HostMessage *error)
{
    const QString registry = QStringLiteral("YKIXMIDX");
    QList<QVariantList> rows;
    // rowid keeps the indexes in registration order and names each row for the writer check below.
    if (!read(QStringLiteral("SELECT IDXNAME, IDXLIB, IDXDESC, IDXSTMT, rowid FROM %1 WHERE IDXID = ? ORDER BY rowid")
                  .arg(table(registry)),
              {buildId}, &rows, error))
        return false;
    if (rows.isEmpty()) {
        *error = {QStringLiteral("CPF9898"), QStringLiteral("No indexes are registered under build %1.").arg(buildId)};
        return false;
    }
    // Every row is checked before any is run, so one row by another user stops the whole build
    // with nothing created or logged.
    for (const QVariantList &row : std::as_const(rows)) {
        if (!writtenByJobUser(registry, row.value(4).toLongLong(), error))
            return false;
    }
    // -1 is the log id of every build not yet run: one logged under it would show as theirs.
    QString idError;
    const qint64 logId = IdGenerator(m_context.storage()).next(&idError);
    // A negative id means no id was issued; idError says why.
    if (logId < 0) {
        *error = {QStringLiteral("CPF9898"),
                  QStringLiteral("No log id could be issued for build %1: %2").arg(buildId).arg(idError)};
        return false;
    }
    // Failures do not stop the loop. With 5 indexes of which 2 fail, all 5 are tried and the
    // message reads '2 of 5 indexes not created.', with the first failure's id and text.
    int failed = 0;
    HostMessage firstFailure;
    for (const QVariantList &row : std::as_const(rows)) {
        const Registered index{row.value(0).toString().trimmed(), row.value(1).toString().trimmed(),
                               row.value(2).toString().trimmed(), row.value(3).toString().trimmed()};
        QStringList log;
        HostMessage failure;
        const bool created = createOne(index, dropFirst, &log, &failure);
        // failed++ == 0 holds only on the first failure, so later ones leave firstFailure as it
        // is.
        if (!created && failed++ == 0)
            firstFailure = failure;
        for (const QString &line : std::as_const(log)) {
            // Log lines and status are written index by index, so a write error stops the build
            // with the earlier indexes already created and marked.
            if (!write(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(table(QStringLiteral("YKIXMLOG"))), {logId, line},
                       error))
                return false;
        }
        if (!write(QStringLiteral("UPDATE %1 SET IDXSTS = ?, LOGID = ? WHERE IDXID = ? AND IDXNAME = ? AND IDXLIB = ?")
                       .arg(table(QStringLiteral("YKIXMIDX"))),
                   {created ? QStringLiteral("CREATED") : QStringLiteral("FAILED"), logId, buildId, index.name,
                    index.library},
                   error))
            return false;
    }
    if (failed > 0) {
        *error = {firstFailure.id, QStringLiteral("%1 of %2 indexes not created.  %3")
                                       .arg(failed)
                                       .arg(rows.size())
                                       .arg(firstFailure.text)};
        return false;
    }
    return true;
}

bool IndexBuild::buildStatement(qint64 statementId, HostMessage *error)
{
    const QString statements = QStringLiteral("YKSQL");
    QList<QVariantList> rows;
    if (!read(QStringLiteral("SELECT SQLSTMT FROM %1 WHERE SQLID = ?").arg(table(statements)), {statementId}, &rows,
              error))
        return false;
    if (rows.isEmpty()) {
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Statement %1 not found.").arg(statementId)};
        return false;
    }
    // The writer check comes after the lookup, so an unknown id is reported as not found rather
    // than as an unreadable writer.
    if (!writtenByJobUser(statements, statementId, error))
        return false;
    // The first matching row's SQLSTMT takes the same path as a registered index, so a failure
    // comes back as that statement's own message.
    return IndexStatements(m_context, m_sql).run(rows.first().first().toString(), error);
}
