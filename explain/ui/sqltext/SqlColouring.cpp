#include "explain/ui/sqltext/SqlColouring.h"

#include <QSet>

namespace SqlColouring {

namespace {

const QSet<QString> keywords = {
    QStringLiteral("SELECT"),   QStringLiteral("ALL"),     QStringLiteral("AS"),        QStringLiteral("ASC"),
    QStringLiteral("DESC"),     QStringLiteral("SUM"),     QStringLiteral("MAX"),       QStringLiteral("MIN"),
    QStringLiteral("AVG"),      QStringLiteral("DISTINCT"), QStringLiteral("FROM"),     QStringLiteral("LEFT"),
    QStringLiteral("RIGHT"),    QStringLiteral("OUTER"),   QStringLiteral("NATURAL"),   QStringLiteral("JOIN"),
    QStringLiteral("INNER"),    QStringLiteral("EXCEPTION"), QStringLiteral("ON"),      QStringLiteral("IN"),
    QStringLiteral("BETWEEN"),  QStringLiteral("LIKE"),    QStringLiteral("WHERE"),     QStringLiteral("EXISTS"),
    QStringLiteral("ORDER"),    QStringLiteral("GROUP"),   QStringLiteral("BY"),        QStringLiteral("CROSS"),
    QStringLiteral("AND"),      QStringLiteral("UNION"),   QStringLiteral("SUBSELECT"), QStringLiteral("HAVING"),
    QStringLiteral("NOT"),      QStringLiteral("COUNT"),   QStringLiteral("IS"),        QStringLiteral("OPTIMIZE"),
    QStringLiteral("FOR"),      QStringLiteral("NULL"),    QStringLiteral("OR"),
};

bool isDelimiter(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u',' || c == u'\r' || c == u'\n';
}

// The 1-based, relative position of `what` in the text from 1-based position `from`;
// 0 when absent.
int positionFrom(const QString &text, const QString &what, int from)
{
    const int at = int(text.indexOf(what, qMax(from, 1) - 1));
    return at < 0 ? 0 : at - (qMax(from, 1) - 1) + 1;
}

} // namespace

Colour colourOf(const QString &word)
{
    const QString upper = word.trimmed().toUpper();
    if (keywords.contains(upper))
        return Colour::Blue;
    if (upper == QLatin1String("?"))
        return Colour::Red;
    if (upper.startsWith(u'\''))
        return Colour::Maroon;
    return Colour::Black;
}

QList<Range> words(const QString &text, int start, int stop)
{
    int a = start;
    if (start == 1)
        a = int(text.toUpper().indexOf(QLatin1String("SELECT"))) + 1;
    a = qMax(a, 1);
    QList<Range> ranges;
    const int size = int(text.size());
    while (a < size + 1) {
        int end = a - 1;
        while (end < size && !isDelimiter(text.at(end)))
            ++end;
        const int length = end - (a - 1);
        if (length > 0)
            ranges << Range{a - 1, length, colourOf(text.mid(a - 1, length))};
        if (end == size)
            break;
        a += length + 1;
        if (a > stop)
            break;
    }
    return ranges;
}

Statements statements(const QString &text)
{
    static const QString followers[] = {QStringLiteral("SELECT "), QStringLiteral("UPDATE "),
                                        QStringLiteral("INSERT "), QStringLiteral("DELETE ")};
    const QString upper = text.toUpper();
    Statements ranges;
    int p = 0;
    while (true) {
        const int q = positionFrom(upper, QStringLiteral("SELECT"), p + 1);
        if (q == 0)
            break;
        p += q;
        int e = int(text.size());
        if (const int semicolon = positionFrom(text, QStringLiteral(";"), p); semicolon > 0 && semicolon < e)
            e = semicolon;
        if (const int message = positionFrom(upper, QStringLiteral(" SQL4"), p); message > 0 && message < e)
            e = message - 2;
        for (const QString &follower : followers) {
            if (const int next = positionFrom(upper, follower, p + 1); next > 0 && next < e)
                e = next - 1;
        }
        const int length = qBound(0, e, int(text.size()) - (p - 1));
        ranges.bold << Range{p - 1, length, Colour::Black};
        ranges.words << words(text, p, p + e);
    }
    return ranges;
}

Keystroke keystroke(const QString &text, int caret)
{
    if (caret <= 20)
        return {true, Range{0, caret, Colour::Black}, 0, caret};
    const QString window = text.mid(caret - 21);
    int p = int(window.indexOf(u' ')) + 1;
    if (p == 0)
        p = int(window.indexOf(u'\n')) + 1;
    if (p == 0)
        return {};
    return {true, Range{caret - 1, 1, Colour::Black}, caret - 21 + p, caret - 1};
}

} // namespace SqlColouring
