#include "hostsim/storage/NumericColumns.h"

#include "hostsim/sql/SqlQuoting.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QStringList numericTypes = {QStringLiteral("DECIMAL"), QStringLiteral("DEC"),     QStringLiteral("NUMERIC"),
                                  QStringLiteral("INTEGER"), QStringLiteral("INT"),     QStringLiteral("SMALLINT"),
                                  QStringLiteral("BIGINT"),  QStringLiteral("REAL"),    QStringLiteral("FLOAT"),
                                  QStringLiteral("DOUBLE")};
const QStringList tableConstraints = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                      QStringLiteral("UNIQUE"), QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};

// The index just past the quoted text or comment that starts at `at`; `at` itself
// when none starts there.
int skipQuoted(const QString &script, int at)
{
    const QChar c = script.at(at);
    if (c == u'\'' || c == u'"') {
        const int close = script.indexOf(c, at + 1);
        return close < 0 ? script.size() : close + 1; // a doubled quote reopens at once
    }
    if (c == u'-' && script.mid(at, 2) == QLatin1String("--")) {
        const int end = script.indexOf(u'\n', at);
        return end < 0 ? script.size() : end + 1;
    }
    return at;
}

// The closing parenthesis of the one opened at `open`, and the column list's elements
// split at its top-level commas.
int closingParen(const QString &script, int open, QStringList *elements)
{
    int depth = 0;
    int start = open + 1;
    for (int i = open; i < script.size();) {
        const int past = skipQuoted(script, i);
        if (past != i) {
            i = past;
            continue;
        }
        const QChar c = script.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            *elements << script.mid(start, i - start);
            return i;
        } else if (c == u',' && depth == 1) {
            *elements << script.mid(start, i - start);
            start = i + 1;
        }
        ++i;
    }
    return -1;
}

// The column an element of a column list defines when its type is numeric; empty
// for other columns and for table constraints.
QString numericColumn(const QString &element)
{
    static const QRegularExpression definition(
        QStringLiteral(R"(^\s*("(?:[^"]|"")+"|\w+)\s+(\w+))"));
    const QRegularExpressionMatch match = definition.match(element);
    if (!match.hasMatch() || tableConstraints.contains(match.captured(1).toUpper()))
        return QString();
    if (!numericTypes.contains(match.captured(2).toUpper()))
        return QString();
    QString column = match.captured(1);
    if (column.startsWith(u'"'))
        column = column.mid(1, column.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return column;
}

QString checksOf(const QStringList &elements)
{
    QString checks;
    for (const QString &element : elements) {
        const QString column = numericColumn(element);
        if (column.isEmpty())
            continue;
        // Comparisons, not an IN list: SQLite builds an IN list's table again for
        // every row written, which made bulk writes several times slower.
        checks += QStringLiteral(", CONSTRAINT %1 CHECK (typeof(%2) = 'integer' OR typeof(%2) = 'real' OR %2 IS NULL)")
                      .arg(SqlQuoting::identifier(NumericColumns::checkName(column)),
                           SqlQuoting::identifier(column));
    }
    return checks;
}

} // namespace

namespace NumericColumns {

QString checkName(const QString &column)
{
    return QStringLiteral("NUMERIC ") + column;
}

QString checked(const QString &script)
{
    static const QRegularExpression createTable(QStringLiteral(R"(\bCREATE\s+TABLE\s+[^(;'"]+\()"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result = script;
    for (int i = 0; i < result.size();) {
        const int past = skipQuoted(result, i);
        if (past != i) {
            i = past;
            continue;
        }
        if (result.at(i).toUpper() != u'C') {
            ++i;
            continue;
        }
        const QRegularExpressionMatch match =
            createTable.match(result, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            ++i;
            continue;
        }
        QStringList elements;
        const int close = closingParen(result, match.capturedEnd() - 1, &elements);
        if (close < 0)
            break;
        const QString checks = checksOf(elements);
        result.insert(close, checks);
        i = close + checks.size() + 1;
    }
    return result;
}

} // namespace NumericColumns
