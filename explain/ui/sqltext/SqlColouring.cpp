#include "explain/ui/sqltext/SqlColouring.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace SqlColouring {

namespace {

constexpr std::string_view keywordList[] = {
    "SELECT", "ALL", "AS", "ASC", "DESC", "SUM", "MAX", "MIN",
    "AVG", "DISTINCT", "FROM", "LEFT", "RIGHT", "OUTER", "NATURAL", "JOIN",
    "INNER", "EXCEPTION", "ON", "IN", "BETWEEN", "LIKE", "WHERE", "EXISTS",
    "ORDER", "GROUP", "BY", "CROSS", "AND", "UNION", "SUBSELECT", "HAVING",
    "NOT", "COUNT", "IS", "OPTIMIZE", "FOR", "NULL", "OR",
};

constexpr qsizetype longestKeyword()
{
    qsizetype longest = 0;
    for (const std::string_view keyword : keywordList)
        longest = std::max(longest, qsizetype(keyword.size()));
    return longest;
}

constexpr qsizetype LongestKeyword = longestKeyword();

const std::unordered_set<std::string_view> &keywords()
{
    static const std::unordered_set<std::string_view> set(std::begin(keywordList), std::end(keywordList));
    return set;
}

// A word with letters beyond ASCII may still upper-case to a keyword (a long s does).
bool upperCasesToKeyword(QStringView word)
{
    const QString upper = word.toString().toUpper();
    if (upper.size() > LongestKeyword)
        return false;
    const QByteArray latin = upper.toLatin1();
    return keywords().contains(std::string_view(latin.constData(), size_t(latin.size())));
}

// Whether a word is a keyword once upper-cased. Keywords are short and ASCII: a longer
// word is none (upper-casing never shortens one), and an ASCII word is upper-cased
// without a copy.
bool isKeyword(QStringView word)
{
    if (word.size() > LongestKeyword)
        return false;
    char upper[LongestKeyword];
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 0x80)
            return upperCasesToKeyword(word);
        upper[i] = c >= u'a' && c <= u'z' ? char(c - u'a' + u'A') : char(c);
    }
    return keywords().contains(std::string_view(upper, size_t(word.size())));
}

// The text upper-cased letter by letter, so that positions in it are positions in the
// text (a whole-text upper-casing turns one letter into two, as it does a sharp s).
QString upperCased(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper)
        c = c.toUpper();
    return upper;
}

bool isDelimiter(QChar c)
{
    return c == u' ' || c == u'(' || c == u')' || c == u',' || c == u'\r' || c == u'\n';
}

// Finds one text again and again from positions that only grow, so that a whole pass
// reads the text once: an occurrence found earlier is kept while it still lies ahead.
class Finder
{
public:
    Finder(const QString &text, QString what)
        : m_text(text)
        , m_what(std::move(what))
    {
    }

    // The 1-based, relative position of the text from 1-based position `from`; 0 when
    // absent.
    int positionFrom(int from)
    {
        const qsizetype start = qMax(from, 1) - 1;
        if (m_found != NotFound && m_found < start)
            m_found = m_text.indexOf(m_what, start);
        return m_found == NotFound ? 0 : int(m_found - start + 1);
    }

private:
    static constexpr qsizetype NotFound = -1;

    const QString &m_text;
    const QString m_what;
    qsizetype m_found = -2; // not searched yet: lies before every position
};

// The colour of a word already trimmed.
Colour colourOfTrimmed(QStringView word)
{
    if (isKeyword(word))
        return Colour::Blue;
    if (word == u"?")
        return Colour::Red;
    if (word.startsWith(u'\''))
        return Colour::Maroon;
    return Colour::Black;
}

// A statement: where it starts (0-based), how much of it is bold, and the index from
// which the first delimiter ends the words it colours.
struct Statement
{
    int start;
    int length;
    int reach;
};

// Each statement starts at a "SELECT" and runs to its first ";", to just before a message
// id " SQL4..." of an imported listing, or to just before the next SELECT, UPDATE, INSERT
// or DELETE, whichever comes first. Positions below are 1-based, as the rules state them.
QList<Statement> findStatements(const QString &text)
{
    const QString upper = upperCased(text);
    Finder select(upper, QStringLiteral("SELECT"));
    Finder semicolon(text, QStringLiteral(";"));
    Finder message(upper, QStringLiteral(" SQL4"));
    Finder followers[] = {{upper, QStringLiteral("SELECT ")}, {upper, QStringLiteral("UPDATE ")},
                          {upper, QStringLiteral("INSERT ")}, {upper, QStringLiteral("DELETE ")}};
    QList<Statement> found;
    int p = 0;
    while (true) {
        const int q = select.positionFrom(p + 1);
        if (q == 0)
            break;
        p += q;
        int e = int(text.size());
        if (const int at = semicolon.positionFrom(p); at > 0 && at < e)
            e = at;
        if (const int at = message.positionFrom(p); at > 0 && at < e)
            e = at - 2;
        for (Finder &follower : followers) {
            if (const int next = follower.positionFrom(p + 1); next > 0 && next < e)
                e = next - 1;
        }
        // The words are coloured from p up to the word that starts at p + e.
        found << Statement{p - 1, qBound(0, e, int(text.size()) - (p - 1)), qMax(p - 1, p + e - 1)};
    }
    return found;
}

// The word colours of every statement, as if each statement's words were coloured in
// turn, in one sweep over the text: a position takes the colour of the latest statement
// whose words reach it, and a statement that starts inside a word colours that word from
// its own start on (the word before it keeps the colour of the whole word).
QList<Range> statementWords(const QString &text, const QList<Statement> &statements)
{
    QList<Range> ranges;
    std::vector<int> reaches; // of the statements still colouring, the latest last
    std::vector<int> pieces;  // the current word's start, then where statements cut it
    qsizetype next = 0;
    const int size = int(text.size());
    for (int x = 0; x <= size; ++x) {
        if (next < statements.size() && statements.at(next).start == x) {
            if (!pieces.empty())
                pieces.push_back(x);
            reaches.push_back(statements.at(next++).reach);
        }
        if (x == size || isDelimiter(text.at(x))) {
            if (!pieces.empty()) {
                int end = x;
                while (end > pieces.front() && text.at(end - 1).isSpace())
                    --end;
                for (size_t i = 0; i < pieces.size(); ++i) {
                    const int start = pieces[i];
                    const int stop = i + 1 < pieces.size() ? pieces[i + 1] : x;
                    const QStringView word = QStringView(text).mid(start, qMax(0, end - start)).trimmed();
                    ranges << Range{start, stop - start, colourOfTrimmed(word)};
                }
            }
            pieces.clear();
            while (!reaches.empty() && reaches.back() <= x)
                reaches.pop_back();
        } else if (pieces.empty() && !reaches.empty()) {
            pieces.push_back(x);
        }
    }
    return ranges;
}

// The words less the black ones inside a statement, which making the statement black
// has already coloured. Both lists run in text order.
QList<Range> withoutBlackInBold(const QList<Range> &words, const QList<Range> &bold)
{
    QList<Range> kept;
    qsizetype b = 0;
    for (const Range &word : words) {
        while (b < bold.size() && bold.at(b).start + bold.at(b).length <= word.start)
            ++b;
        const bool inBold = b < bold.size() && bold.at(b).start <= word.start
                            && word.start + word.length <= bold.at(b).start + bold.at(b).length;
        if (!inBold || word.colour != Colour::Black)
            kept << word;
    }
    return kept;
}

} // namespace

Colour colourOf(const QString &word)
{
    return colourOfTrimmed(QStringView(word).trimmed());
}

QList<Range> words(const QString &text, int start, int stop)
{
    int a = start;
    if (start == 1)
        a = int(upperCased(text).indexOf(QLatin1String("SELECT"))) + 1;
    a = qMax(a, 1);
    QList<Range> ranges;
    const int size = int(text.size());
    while (a < size + 1) {
        int end = a - 1;
        while (end < size && !isDelimiter(text.at(end)))
            ++end;
        const int length = end - (a - 1);
        if (length > 0)
            ranges << Range{a - 1, length, colourOfTrimmed(QStringView(text).mid(a - 1, length).trimmed())};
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
    const QList<Statement> found = findStatements(text);
    Statements ranges;
    for (const Statement &statement : found) {
        if (statement.length == 0)
            continue;
        // Statements that overlap are one bold range: the look is the same, and a text
        // of many unended statements costs no more than its length.
        Range *last = ranges.bold.isEmpty() ? nullptr : &ranges.bold.last();
        if (last && statement.start <= last->start + last->length)
            last->length = qMax(last->length, statement.start + statement.length - last->start);
        else
            ranges.bold << Range{statement.start, statement.length, Colour::Black};
    }
    ranges.words = withoutBlackInBold(statementWords(text, found), ranges.bold);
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
