/*
 * Reads common table expressions from a token list. The constructor spots names that follow WITH,
 * RECURSIVE or a comma, and readTable parses each one's column list and body. Helpers find
 * matching parentheses and top-level keywords so that nested selects are skipped. Each body's row
 * bound comes from limitOf and counterOf, and contains and rowBound answer by looking up the name.
 */
#include "hostsim/explain/CommonTables.h"

#include <algorithm>
#include <cmath>

namespace {

using Token = StatementTokens::Token;

bool isWord(const Token &token, QLatin1StringView word)
{
    return token.text == word;
}

bool isWordAt(const QList<Token> &tokens, qsizetype at, QLatin1StringView word)
{
    return at >= 0 && at < tokens.size() && isWord(tokens.at(at), word);
}

// The index of the parenthesis that closes the one at `open`; the end when none does.
qsizetype closing(const QList<Token> &tokens, qsizetype open)
{
    // Only Other-kind tokens are counted as parentheses; tokens of any other kind never change the
    // depth.
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).kind != Token::Other)
            continue;
        if (tokens.at(i).text == u'(')
            ++depth;
        else if (tokens.at(i).text == u')' && --depth == 0)
            return i;
    }
    return tokens.size();
}

// The first token from `start` to `end` that is `word` outside parentheses; `end` when
// none is.
qsizetype topLevel(const QList<Token> &tokens, qsizetype start, qsizetype end, QLatin1StringView word)
{
    for (qsizetype i = start; i < end; ++i) {
        // A whole parenthesized group is skipped, so words inside subqueries are never found.
        if (tokens.at(i).kind == Token::Other && tokens.at(i).text == u'(')
            i = closing(tokens, i);
        else if (isWord(tokens.at(i), word))
            return i;
    }
    return end;
}

// A select's list, from after SELECT to FROM (or the end), cut at its commas.
QList<std::pair<qsizetype, qsizetype>> selectItems(const QList<Token> &tokens, qsizetype start, qsizetype end)
{
    QList<std::pair<qsizetype, qsizetype>> items;
    if (!isWordAt(tokens, start, QLatin1StringView("SELECT")))
        return items;
    const qsizetype listEnd = topLevel(tokens, start + 1, end, QLatin1StringView("FROM"));
    qsizetype from = start + 1;
    // Running i up to listEnd inclusive closes the last item at listEnd. For example, SELECT 1 AS
    // n, 2 FROM t gives one item for 1 AS n and one for 2.
    for (qsizetype i = from; i <= listEnd; ++i) {
        if (i < listEnd && tokens.at(i).kind == Token::Other && tokens.at(i).text == u'(') {
            i = closing(tokens, i);
            continue;
        }
        if (i == listEnd || (tokens.at(i).kind == Token::Other && tokens.at(i).text == u',')) {
            items.append({from, i});
            from = i + 1;
        }
    }
    return items;
}

// The first of the words at the top level from `start`, or `end`.
qsizetype clauseEnd(const QList<Token> &tokens, qsizetype start, qsizetype end, std::initializer_list<const char *> words)
{
    qsizetype found = end;
    for (const char *word : words)
        found = std::min(found, topLevel(tokens, start, end, QLatin1StringView(word)));
    return found;
}

} // namespace

CommonTables::CommonTables(const StatementTokens &text)
{
    const QList<Token> &tokens = text.tokens();
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const Token &before = tokens.at(i - 1);
        const bool starts = isWord(before, QLatin1StringView("WITH")) || isWord(before, QLatin1StringView("RECURSIVE"))
                            || (before.kind == Token::Other && before.text == u',');
        // On a successful read, i jumps to the token before the body's end, so the loop resumes
        // just past the body; a -1 leaves i as it was.
        if (tokens.at(i).kind == Token::Name && starts) {
            const qsizetype after = readTable(text, i);
            i = after > i ? after - 1 : i;
        }
    }
}

// name [(column, ...)] AS [NOT] [MATERIALIZED] (select)
qsizetype CommonTables::readTable(const StatementTokens &text, qsizetype at)
{
    const QList<Token> &tokens = text.tokens();
    Table table{tokens.at(at).text.toString(), {}, std::nullopt};
    qsizetype next = at + 1;
    // This reads an optional column list: every Name-kind token between its parentheses becomes a
    // column, and commas are passed over.
    if (next < tokens.size() && tokens.at(next).text == u'(' && tokens.at(next).kind == Token::Other) {
        const qsizetype close = closing(tokens, next);
        for (qsizetype i = next + 1; i < close; ++i) {
            if (tokens.at(i).kind == Token::Name)
                table.columns << tokens.at(i).text.toString();
        }
        next = close + 1;
    }
    // Without AS after the name (and column list), this is not a common table and nothing is
    // recorded.
    if (!isWordAt(tokens, next, QLatin1StringView("AS")))
        return -1;
    ++next;
    if (isWordAt(tokens, next, QLatin1StringView("NOT")))
        ++next;
    if (isWordAt(tokens, next, QLatin1StringView("MATERIALIZED")))
        ++next;
    if (next >= tokens.size() || tokens.at(next).text != u'(' || tokens.at(next).kind != Token::Other)
        return -1;
    const qsizetype close = closing(tokens, next);
    const std::optional<double> limit = limitOf(text, next + 1, close);
    const std::optional<double> counter = counterOf(text, table, next + 1, close);
    // When there are both a LIMIT and a counter bound, the smaller is kept: LIMIT 50 over a
    // counter to 1000 gives 50. With neither, the table has no bound.
    if (limit && counter)
        table.bound = std::min(*limit, *counter);
    else
        table.bound = limit ? limit : counter;
    m_tables.append(table);
    return close + 1;
}

bool CommonTables::contains(QStringView name) const
{
    return std::any_of(m_tables.cbegin(), m_tables.cend(), [&](const Table &table) { return table.name == name; });
}

std::optional<double> CommonTables::rowBound(QStringView name) const
{
    const auto found =
        std::find_if(m_tables.cbegin(), m_tables.cend(), [&](const Table &table) { return table.name == name; });
    // A table read without a bound and an unknown name both give nullopt; contains tells them
    // apart.
    return found == m_tables.cend() ? std::nullopt : found->bound;
}

// LIMIT n, LIMIT n OFFSET m or LIMIT m, n of the body's own select: the larger number.
std::optional<double> CommonTables::limitOf(const StatementTokens &text, qsizetype start, qsizetype end)
{
    const QList<Token> &tokens = text.tokens();
    // Only a LIMIT at the body's top level counts, so one inside a nested subquery is ignored.
    const qsizetype limit = topLevel(tokens, start, end, QLatin1StringView("LIMIT"));
    if (limit >= end)
        return std::nullopt;
    qsizetype after = limit + 1;
    const QVariant first = text.valueAt(after, &after);
    // A limit that valueAt does not read as a whole number gives no bound.
    if (first.typeId() != QMetaType::LongLong)
        return std::nullopt;
    double bound = first.toDouble();
    // Only the comma form reads a second number: LIMIT 10, 20 gives 20, while LIMIT 10 OFFSET 5
    // stops at 10.
    if (after < end && tokens.at(after).text == u',') {
        const QVariant second = text.valueAt(after + 1, &after);
        if (second.typeId() != QMetaType::LongLong)
            return std::nullopt;
        bound = std::max(bound, second.toDouble());
    }
    return bound;
}

// SELECT <start> ... UNION [ALL] SELECT <column> + <step> ... FROM <itself> WHERE
// <column> < <last> (or <=), with no OR: at most (last - start) / step + 1 rows.
std::optional<double> CommonTables::counterOf(const StatementTokens &text, const Table &table, qsizetype start,
                                              qsizetype end)
{
    const QList<Token> &tokens = text.tokens();
    const qsizetype unionAt = topLevel(tokens, start, end, QLatin1StringView("UNION"));
    if (unionAt >= end)
        return std::nullopt;
    // The recursive select begins after UNION, or after UNION ALL.
    const qsizetype step = unionAt + (isWordAt(tokens, unionAt + 1, QLatin1StringView("ALL")) ? 2 : 1);
    const auto setupItems = selectItems(tokens, start, unionAt);
    const auto stepItems = selectItems(tokens, step, end);
    const qsizetype from = topLevel(tokens, step, end, QLatin1StringView("FROM"));
    const qsizetype where = topLevel(tokens, from, end, QLatin1StringView("WHERE"));
    const qsizetype conditionsEnd = clauseEnd(tokens, where, end, {"GROUP", "ORDER", "LIMIT", "WINDOW"});
    // The recursive select reads itself alone (an alias at most), and ORs nothing.
    const qsizetype fromItems = where - from - 1;
    const bool alone = from < end && fromItems >= 1 && fromItems <= 3 && tokens.at(from + 1).text == table.name
                       && topLevel(tokens, from + 1, where, QLatin1StringView(",")) == where
                       && topLevel(tokens, from + 1, where, QLatin1StringView("JOIN")) == where;
    // With no WHERE, or with any top-level OR in the conditions, the counter gets no bound.
    if (!alone || where >= end || topLevel(tokens, where, conditionsEnd, QLatin1StringView("OR")) < conditionsEnd)
        return std::nullopt;
    std::optional<double> bound;
    for (qsizetype c = 0; c < setupItems.size() && c < stepItems.size(); ++c) {
        const auto [setupStart, setupEnd] = setupItems.at(c);
        qsizetype after = setupStart;
        const QVariant first = text.valueAt(setupStart, &after);
        QString column = table.columns.value(c);
        // Without a column list, the column name comes from an AS alias right after the first
        // value, as in SELECT 1 AS n.
        if (column.isEmpty() && after + 1 < setupEnd && isWordAt(tokens, after, QLatin1StringView("AS")))
            column = tokens.at(after + 1).text.toString();
        const auto [stepStart, stepEnd] = stepItems.at(c);
        qsizetype stepAfter = stepStart + 2;
        // The step item must be exactly three tokens, column + number. So n + 1 passes, but 1 + n
        // and n + 1 * 2 do not.
        const bool stepped = stepEnd - stepStart == 3 && tokens.at(stepStart).text == column
                             && tokens.at(stepStart + 1).text == u'+';
        const QVariant by = stepped ? text.valueAt(stepAfter, &stepAfter) : QVariant();
        // A column is skipped when its first value or step is missing or text, or when the step is
        // zero or negative.
        if (column.isEmpty() || !first.isValid() || first.typeId() == QMetaType::QString || !by.isValid()
            || by.typeId() == QMetaType::QString || by.toDouble() <= 0)
            continue;
        for (qsizetype i = where + 1; i + 1 < conditionsEnd; ++i) {
            if (tokens.at(i).text != column || tokens.at(i).kind != Token::Name
                || (tokens.at(i + 1).text != u"<" && tokens.at(i + 1).text != u"<="))
                continue;
            const QVariant last = text.valueAt(i + 2);
            if (!last.isValid() || last.typeId() == QMetaType::QString)
                continue;
            // For example, first value 1, step 2 and n < 1000 give floor(999 / 2) + 1 = 500 rows.
            // A <= test uses the same formula, and a last value below the first still gives 1.
            const double rows = std::max(1.0, std::floor((last.toDouble() - first.toDouble()) / by.toDouble()) + 1);
            // When several conditions or columns match, the largest bound is kept.
            bound = bound ? std::max(*bound, rows) : rows;
        }
    }
    return bound;
}
