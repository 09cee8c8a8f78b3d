/*
 * Runs one SQL statement of the host's index work through the job's SqlRunner, and splits scripts
 * into statements. run first matches the statement against a COMMENT ON INDEX pattern. For such a
 * comment, it checks that the index exists in a served library and that the job's user may drop
 * its table. The statement then runs, and only after SQLite accepts it is the comment's text
 * written into the catalogue as an IX entry. split scans a script character by character: it keeps
 * quoted text whole, turns comments into a space and cuts at semicolons outside quotes.
 */
#include "hostsim/indexes/IndexStatements.h"

#include "hostsim/catalogue/CatalogueFiles.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/sql/SqliteConnection.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"

#include <QRegularExpression>

namespace {

// Every pattern here ignores case, so COMMENT ON INDEX matches however it is written.
const QRegularExpression::PatternOptions caseless = QRegularExpression::CaseInsensitiveOption;

} // namespace

IndexStatements::IndexStatements(HostContext &context, SqlRunner &sql)
    : m_context(context)
    , m_sql(sql)
{
}

bool IndexStatements::run(const QString &statement, HostMessage *error)
{
    // The comment is parsed before anything runs, so the authority check can refuse the statement
    // before SQLite sees it; any other statement yields no comment and is not checked here.
    const std::optional<Comment> comment = commentOf(statement);
    if (comment && !mayDescribe(*comment, error))
        return false;
    // The row sink is empty, so any rows the statement returns are discarded; on failure the
    // catalogue is left untouched.
    if (!m_sql.run(statement, SqlRunner::Commit::EachStatement, 0, RowSink{}, error))
        return false;
    // The catalogue text is written only after the statement succeeded.
    if (comment)
        CatalogueFiles(m_context.storage())
            .describe(comment->library, comment->index, {QStringLiteral("IX"), comment->text, {}});
    return true;
}

std::optional<IndexStatements::Comment> IndexStatements::commentOf(const QString &statement)
{
    // Captures an optional library separated by a dot or a slash, the index name, and the quoted
    // text with its doubled quotes. For example, COMMENT ON INDEX mylib/ix1 IS 'It''s' gives
    // library MYLIB, index IX1 and text It's.
    static const QRegularExpression comment(
        QStringLiteral("^\\s*COMMENT\\s+ON\\s+INDEX\\s+(?:(\\w+)\\s*[./]\\s*)?(\\w+)\\s+IS\\s+'((?:[^']|'')*)'\\s*;?\\s*$"),
        caseless);
    const auto m = comment.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    // An unqualified index falls back to the general library; both names are upper-cased.
    const QString library = m.captured(1).isEmpty() ? HostNames::generalLibrary : m.captured(1).toUpper();
    // Doubled quotes are undone before the text is cut to its first 50 characters.
    const QString text = m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'")).left(50);
    return Comment{library, m.captured(2).toUpper(), text};
}

// Only an index is described as one, and only by a user who may alter its table: the
// catalogue is written on the simulator's own connection.
bool IndexStatements::mayDescribe(const Comment &comment, HostMessage *error) const
{
    // Every failure below reports the same SQL0204: an unknown or unreadable library, or no such
    // index in it.
    const HostMessage missing{QStringLiteral("SQL0204"),
                              QStringLiteral("%1 in %2 type *FILE not found.").arg(comment.index, comment.library)};
    const HostStorage &storage = m_context.storage();
    ResultTable table;
    SqlError failure;
    // The index is looked up without regard to case in the library's own database; its tbl_name is
    // the table whose authority decides.
    if (!HostNames::isValidName(comment.library) || !storage.libraries().contains(comment.library)
        || !SqliteConnection::runOnce(storage.libraryPath(comment.library),
                                      QStringLiteral("SELECT tbl_name FROM sqlite_schema WHERE type = 'index' AND "
                                                     "name = ? COLLATE NOCASE"),
                                      {comment.index}, &table, &failure)
        || table.rows.isEmpty()) {
        *error = missing;
        return false;
    }
    // The right needed is that of dropping the index's table, checked for the job's current SQL
    // user.
    return m_context.authority().allows(m_sql.user(), ObjectOperation::Drop, comment.library,
                                        table.rows.first().first().toString().toUpper(), error);
}

QStringList IndexStatements::split(const QString &script)
{
    QStringList statements;
    QString current;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        // A quote runs to the next quote of the same kind, and an unclosed one takes the rest of
        // the script. A doubled quote, as in 'It''s', closes the text and opens it again, so the
        // text stays whole and a semicolon inside it is kept.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? script.size() - 1 : end;
            current += script.mid(i, stop - i + 1);
            i = stop;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? script.size() : end + 1;
            current += u' ';
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = script.indexOf(u'\n', i);
            i = end < 0 ? script.size() : end;
            current += u' ';
        } else if (c == u';') {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last statement needs no semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}
