#include "hostsim/advisor/OrderingColumns.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// The text with every string literal blanked and names unquoted, upper-cased.
QString plainCode(const QString &text)
{
    QString code(text.size(), Qt::Uninitialized);
    QChar *out = code.data();
    qsizetype length = 0;
    bool inLiteral = false;
    for (const QChar c : text) {
        if (c == u'\'') {
            inLiteral = !inLiteral;
            out[length++] = u' ';
        } else if (inLiteral) {
            out[length++] = u' ';
        } else if (c != u'"') {
            out[length++] = c.toUpper();
        }
    }
    code.truncate(length);
    return code;
}

// The part of `code` at parenthesis depth 0, the rest blanked.
QString outermost(const QString &code)
{
    QString top = code;
    QChar *out = top.data();
    int depth = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'(')
            ++depth;
        if (depth != 0)
            out[i] = u' ';
        if (c == u')' && depth > 0)
            --depth;
    }
    return top;
}

// The text of the clause `start` opens, up to the next clause.
QString clause(const QString &top, const QRegularExpression &start)
{
    static const QRegularExpression end(
        QStringLiteral("\\b(LIMIT|OFFSET|FETCH|HAVING|ORDER|FOR|OPTIMIZE|UNION|EXCEPT|INTERSECT|WINDOW)\\b"));
    const QRegularExpressionMatch found = start.match(top);
    if (!found.hasMatch())
        return {};
    const QString rest = top.mid(found.capturedEnd());
    const QRegularExpressionMatch stop = end.match(rest);
    return stop.hasMatch() ? rest.left(stop.capturedStart()) : rest;
}

} // namespace

QList<OrderingColumn> OrderingColumns::of(const QString &sqliteText)
{
    static const QRegularExpression element(
        QStringLiteral("^(?:(\\w+)\\s*\\.\\s*)?([A-Z#@$_][\\w#@$]*)(?:\\s+(ASC|DESC))?(?:\\s+NULLS\\s+(?:FIRST|LAST))?$"));
    // Most statements order nothing: they are not read further. Without quoted names
    // the clause's words stand as written (a table named ORDERS orders nothing).
    static const QRegularExpression orders(QStringLiteral("ORDER|GROUP"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clauses(QStringLiteral("(?:ORDER|GROUP)\\s+BY"), QRegularExpression::CaseInsensitiveOption);
    if (!(sqliteText.contains(u'"') ? orders : clauses).match(sqliteText).hasMatch())
        return {};
    static const QRegularExpression orderBy(QStringLiteral("\\bORDER\\s+BY\\b"));
    static const QRegularExpression groupBy(QStringLiteral("\\bGROUP\\s+BY\\b"));
    const QString top = outermost(plainCode(sqliteText));
    QString list = clause(top, orderBy);
    if (list.trimmed().isEmpty())
        list = clause(top, groupBy);
    QList<OrderingColumn> columns;
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = element.match(part.trimmed());
        if (!match.hasMatch())
            return {};
        columns.append({match.captured(1), match.captured(2), match.captured(3) == QLatin1String("DESC")});
    }
    return columns;
}
