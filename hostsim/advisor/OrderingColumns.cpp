#include "hostsim/advisor/OrderingColumns.h"

#include "hostsim/explain/StatementTokens.h"

#include <algorithm>

namespace {

using Token = StatementTokens::Token;

bool isWord(const Token &token, QLatin1StringView word)
{
    return token.kind != Token::Other && token.text == word;
}

bool endsClause(const Token &token)
{
    static constexpr QLatin1StringView words[] = {
        QLatin1StringView("LIMIT"), QLatin1StringView("OFFSET"),   QLatin1StringView("FETCH"),  QLatin1StringView("HAVING"),
        QLatin1StringView("ORDER"), QLatin1StringView("FOR"),      QLatin1StringView("OPTIMIZE"), QLatin1StringView("UNION"),
        QLatin1StringView("EXCEPT"), QLatin1StringView("INTERSECT"), QLatin1StringView("WINDOW")};
    return token.kind == Token::Name && std::find(std::begin(words), std::end(words), token.text) != std::end(words);
}

bool isAsciiWordPart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// A name as the text wrote it, of the characters `part` takes.
bool isWritten(const StatementTokens &text, const Token &token, bool (*part)(QChar))
{
    return token.kind != Token::Other && !token.text.isEmpty() && std::all_of(token.text.begin(), token.text.end(), part)
           && !text.isWidened(token);
}

// A correlation or file name before the dot: letters, digits and _ of ASCII.
bool isQualifier(const StatementTokens &text, const Token &token)
{
    return isWritten(text, token, isAsciiWordPart);
}

// A column name as an index key can name it: ASCII, not starting with a digit.
bool isColumn(const StatementTokens &text, const Token &token)
{
    const auto part = [](QChar c) { return isAsciiWordPart(c) || c == u'#' || c == u'@' || c == u'$'; };
    return isWritten(text, token, part) && !token.text.front().isDigit();
}

// A token of the outermost query that names no column: a literal, or anything in
// parentheses.
constexpr Token Blank{Token::Other, QStringView()};

bool isBlank(const Token &token)
{
    return token.kind == Token::Other && token.text.isEmpty();
}

// The tokens of the outermost query, each literal and everything in parentheses blank.
QList<Token> outermost(const QList<Token> &tokens)
{
    QList<Token> top;
    top.reserve(tokens.size());
    int depth = 0;
    for (const Token &token : tokens) {
        const bool open = token.kind == Token::Other && token.text == u'(';
        const bool close = token.kind == Token::Other && token.text == u')';
        if (open)
            ++depth;
        top.append(depth == 0 && !StatementTokens::isLiteral(token) ? token : Blank);
        if (close && depth > 0)
            --depth;
    }
    return top;
}

// The list the clause `word` BY opens, up to the next clause.
QList<Token> clause(const QList<Token> &top, QLatin1StringView word)
{
    for (qsizetype i = 0; i + 1 < top.size(); ++i) {
        if (!isWord(top.at(i), word) || !isWord(top.at(i + 1), QLatin1StringView("BY")))
            continue;
        const auto start = top.begin() + i + 2;
        return QList<Token>(start, std::find_if(start, top.end(), endsClause));
    }
    return {};
}

// [qualifier .] column [ASC | DESC] [NULLS FIRST | NULLS LAST]
bool readElement(const StatementTokens &text, const QList<Token> &part, QList<OrderingColumn> *columns)
{
    qsizetype at = 0;
    OrderingColumn column;
    if (part.size() >= 3 && part.at(1).text == u'.' && part.at(1).kind == Token::Other) {
        if (!isQualifier(text, part.at(0)))
            return false;
        column.qualifier = part.at(0).text.toString();
        at = 2;
    }
    if (at >= part.size() || !isColumn(text, part.at(at)))
        return false;
    column.column = part.at(at++).text.toString();
    if (at < part.size() && (isWord(part.at(at), QLatin1StringView("ASC")) || isWord(part.at(at), QLatin1StringView("DESC"))))
        column.descending = part.at(at++).text == QLatin1StringView("DESC");
    if (at + 1 < part.size() && isWord(part.at(at), QLatin1StringView("NULLS"))
        && (isWord(part.at(at + 1), QLatin1StringView("FIRST")) || isWord(part.at(at + 1), QLatin1StringView("LAST"))))
        at += 2;
    if (at != part.size())
        return false;
    columns->append(column);
    return true;
}

} // namespace

QList<OrderingColumn> OrderingColumns::of(const StatementTokens &text)
{
    const QList<Token> &tokens = text.tokens();
    // Most statements order nothing: they are not read further.
    const bool orders = std::any_of(tokens.begin(), tokens.end(), [](const Token &token) {
        return isWord(token, QLatin1StringView("ORDER")) || isWord(token, QLatin1StringView("GROUP"));
    });
    if (!orders)
        return {};
    const QList<Token> top = outermost(tokens);
    QList<Token> list = clause(top, QLatin1StringView("ORDER"));
    if (std::all_of(list.cbegin(), list.cend(), isBlank))
        list = clause(top, QLatin1StringView("GROUP"));
    QList<OrderingColumn> columns;
    QList<Token> part;
    for (qsizetype i = 0; i <= list.size(); ++i) {
        const bool ends = i == list.size() || (list.at(i).kind == Token::Other && list.at(i).text == u',');
        if (!ends) {
            if (!isBlank(list.at(i)))
                part.append(list.at(i));
            continue;
        }
        // An element that was only a literal or in parentheses is no column either.
        if (!readElement(text, part, &columns))
            return {};
        part.clear();
    }
    return columns;
}
