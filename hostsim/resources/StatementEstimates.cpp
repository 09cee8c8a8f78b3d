/*
 * Keeps estimated run times of statements, keyed by the library list and a form of the statement
 * in which most literal values become placeholders. Statements that differ only in those values
 * therefore share an estimate. formOf splits the text into pieces as SQLite's tokenizer would and
 * marks whether each significant piece stands in an ORDER BY or GROUP BY list. It keeps the values
 * the plan may depend on. An entry is used only while its definitions count and every table epoch
 * it was stamped with are unchanged.
 */
#include "hostsim/resources/StatementEstimates.h"

#include "hostsim/sql/SqliteLexing.h"
#include "hostsim/sql/TableCounts.h"

#include <algorithm>

using namespace SqliteLexing;

namespace {

// A piece of a statement as SQLite reads it.
struct Piece
{
    enum Kind { Blank, Comment, Name, String, Blob, Number, Symbol } kind;
    qsizetype start;
    qsizetype end;
};

bool isNameCharacter(QChar c)
{
    // Any non-ASCII character counts as part of a name, as do _, $, # and @.
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'_' || c == u'$' || c == u'#' || c == u'@' || c.unicode() >= 0x80;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

qsizetype numberEnd(QStringView text, qsizetype i)
{
    // 0x starts a hexadecimal number, so '0x1F' is one piece.
    if (text.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0) {
        qsizetype j = i + 2;
        while (j < text.size() && isHexDigit(text.at(j)))
            ++j;
        return j;
    }
    qsizetype j = i;
    // Digits and dots run together, so '1.5' and even '1.2.3' each form one piece.
    while (j < text.size() && (isDigit(text.at(j)) || text.at(j) == u'.'))
        ++j;
    if (j < text.size() && (text.at(j) == u'e' || text.at(j) == u'E')) {
        qsizetype k = j + 1;
        if (k < text.size() && (text.at(k) == u'+' || text.at(k) == u'-'))
            ++k;
        // An exponent needs a digit after the e and its optional sign: in '2e+' the number ends
        // before the e.
        if (k < text.size() && isDigit(text.at(k))) {
            j = k;
            while (j < text.size() && isDigit(text.at(j)))
                ++j;
        }
    }
    return j;
}

Piece pieceAt(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    const QStringView two = text.mid(i, 2);
    if (const qsizetype end = commentEnd(text, i); end > i)
        return {Piece::Comment, i, end};
    if (isBlank(c)) {
        qsizetype end = i + 1;
        while (end < text.size() && isBlank(text.at(end)))
            ++end;
        return {Piece::Blank, i, end};
    }
    if (c == u'\'')
        return {Piece::String, i, quotedEnd(text, i, u'\'')};
    // X or x followed by a quote starts a blob literal, not a name.
    if ((c == u'X' || c == u'x') && text.mid(i + 1, 1) == u"'")
        return {Piece::Blob, i, quotedEnd(text, i + 1, u'\'')};
    if (c == u'"' || c == u'`' || c == u'[')
        return {Piece::Name, i, quotedEnd(text, i, closingOf(c))};
    // A dot followed by a digit starts a number, as in '.5'.
    if (isDigit(c) || (c == u'.' && i + 1 < text.size() && isDigit(text.at(i + 1))))
        return {Piece::Number, i, numberEnd(text, i)};
    if (isNameCharacter(c)) {
        qsizetype end = i + 1;
        while (end < text.size() && isNameCharacter(text.at(end)))
            ++end;
        return {Piece::Name, i, end};
    }
    const bool pair = two == u"<=" || two == u">=" || two == u"<>" || two == u"!=" || two == u"==" || two == u"||";
    return {Piece::Symbol, i, i + (pair ? 2 : 1)};
}

QList<Piece> piecesOf(QStringView text)
{
    QList<Piece> pieces;
    pieces.reserve(text.size() / 3 + 1);
    for (qsizetype i = 0; i < text.size();) {
        pieces.append(pieceAt(text, i));
        // Each piece starts where the last one ended, so the pieces cover the whole text in order.
        i = pieces.constLast().end;
    }
    return pieces;
}

bool isWord(QStringView text, const Piece &piece, QLatin1StringView word)
{
    return piece.end - piece.start == word.size()
           && text.mid(piece.start, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool isValue(const Piece &piece)
{
    return piece.kind == Piece::String || piece.kind == Piece::Number || piece.kind == Piece::Blob;
}

// The pieces that are neither blank nor comment, with what the form needs of each:
// whether it stands in an ORDER BY or GROUP BY list of its own level.
struct Significant
{
    qsizetype piece;
    bool inOrdering;
};

QList<Significant> significantOf(QStringView text, const QList<Piece> &pieces)
{
    static constexpr QLatin1StringView clauseEnds[] = {
        QLatin1StringView("LIMIT"), QLatin1StringView("OFFSET"), QLatin1StringView("FETCH"), QLatin1StringView("HAVING"),
        QLatin1StringView("WINDOW"), QLatin1StringView("UNION"), QLatin1StringView("EXCEPT"),
        QLatin1StringView("INTERSECT"), QLatin1StringView("FOR"), QLatin1StringView("OPTIMIZE")};
    QList<Significant> found;
    found.reserve(pieces.size() / 2 + 1);
    QList<bool> ordering{false}; // one per level of parentheses
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        if (piece.kind == Piece::Blank || piece.kind == Piece::Comment)
            continue;
        // A '(' opens a level that starts outside any ordering; a ')' closes that level, but never
        // the outermost one.
        if (isWord(text, piece, QLatin1StringView("(")))
            ordering.append(false);
        else if (isWord(text, piece, QLatin1StringView(")")) && ordering.size() > 1)
            ordering.removeLast();
        else if (isWord(text, piece, QLatin1StringView("BY")) && !found.isEmpty()) {
            const Piece &before = pieces.at(found.constLast().piece);
            // BY opens an ordering list only after ORDER or GROUP, so PARTITION BY does not.
            ordering.last() = isWord(text, before, QLatin1StringView("ORDER")) || isWord(text, before, QLatin1StringView("GROUP"));
        } else if (piece.kind == Piece::Name
                   && std::any_of(std::begin(clauseEnds), std::end(clauseEnds),
                                  [&](QLatin1StringView word) { return isWord(text, piece, word); })) {
            // A clause keyword such as HAVING or OFFSET ends the ordering list at this level.
            ordering.last() = false;
        }
        // Each significant piece records whether its level was in an ordering list when the piece
        // was read.
        found.append({i, ordering.last()});
    }
    return found;
}

// Whether the value that is the `at`th significant piece stays as written in the form:
// a column number of an ordering, a LIMIT (which the plan weighs), or one side of a
// comparison of two values (which SQLite may settle while it plans).
bool keepsValue(QStringView text, const QList<Piece> &pieces, const QList<Significant> &significant, qsizetype at)
{
    const auto piece = [&](qsizetype index) -> const Piece * {
        return index >= 0 && index < significant.size() ? &pieces.at(significant.at(index).piece) : nullptr;
    };
    const auto is = [&](qsizetype index, QLatin1StringView word) {
        const Piece *found = piece(index);
        return found && isWord(text, *found, word);
    };
    const auto isSign = [&](qsizetype index) {
        return is(index, QLatin1StringView("-")) || is(index, QLatin1StringView("+"));
    };
    const auto isComparison = [&](qsizetype index) {
        static constexpr QLatin1StringView operators[] = {
            QLatin1StringView("="),  QLatin1StringView("=="), QLatin1StringView("<>"), QLatin1StringView("!="),
            QLatin1StringView("<"),  QLatin1StringView("<="), QLatin1StringView(">"),  QLatin1StringView(">="),
            QLatin1StringView("IS"), QLatin1StringView("LIKE"), QLatin1StringView("GLOB")};
        return std::any_of(std::begin(operators), std::end(operators), [&](QLatin1StringView word) { return is(index, word); });
    };
    const auto isValueAt = [&](qsizetype index) {
        const Piece *found = piece(index);
        return found && isValue(*found);
    };
    qsizetype before = at - 1;
    // Signs are skipped, so '-1' after LIMIT or = is judged by the word before the sign.
    while (isSign(before))
        --before;
    if (pieces.at(significant.at(at).piece).kind == Piece::Number) {
        // Example: in 'LIMIT 10' or 'FETCH FIRST 10' the 10 stays.
        if (is(before, QLatin1StringView("LIMIT")) || is(before, QLatin1StringView("FIRST"))
            || is(before, QLatin1StringView("NEXT")))
            return true;
        // Example: 'ORDER BY 2, 1' keeps both numbers, while 'ORDER BY A + 1' replaces the 1.
        if ((is(before, QLatin1StringView("BY")) || is(before, QLatin1StringView(","))) && significant.at(at).inOrdering)
            return true;
    }
    qsizetype other = before - 1;
    while (isSign(other))
        --other;
    // Example: in 'WHERE 1 = 1' both values stay, while in 'WHERE A = 5' the 5 becomes ?.
    if (isComparison(before) && isValueAt(other))
        return true;
    other = at + 2;
    while (isSign(other))
        ++other;
    return isComparison(at + 1) && isValueAt(other);
}

} // namespace

StatementEstimates::StatementEstimates(TableCounts &counts)
    : m_counts(counts)
{
}

QString StatementEstimates::formOf(const QString &statement)
{
    const QStringView text(statement);
    const QList<Piece> pieces = piecesOf(text);
    const QList<Significant> significant = significantOf(text, pieces);
    QString form;
    form.reserve(statement.size());
    qsizetype next = 0; // the piece up to which the form is written
    for (qsizetype at = 0; at < significant.size(); ++at) {
        const Piece &piece = pieces.at(significant.at(at).piece);
        if (!isValue(piece) || keepsValue(text, pieces, significant, at))
            continue;
        form += text.mid(next, piece.start - next);
        // Example: WHERE A = 'x' AND B = 7 becomes WHERE A = '?' AND B = ?.
        form += piece.kind == Piece::String ? QStringLiteral("'?'")
                : piece.kind == Piece::Blob ? QStringLiteral("X'?'")
                                            : QStringLiteral("?");
        next = piece.end;
    }
    form += text.mid(next);
    return form;
}

const QString &StatementEstimates::key(const QString &statement, const QStringList &libraryList)
{
    // The key of the last statement and library list is kept. It is rebuilt only when either of
    // them changes or when no key has been built yet.
    if (statement != m_lastStatement || libraryList != m_lastLibraryList || m_lastKey.isEmpty()) {
        m_lastStatement = statement;
        m_lastLibraryList = libraryList;
        // Example: libraries LIB1 and LIB2 with 'SELECT * FROM T WHERE A = 1' give 'LIB1 LIB2', a
        // newline, then 'SELECT * FROM T WHERE A = ?'.
        m_lastKey = libraryList.join(u' ') + u'\n' + formOf(statement);
    }
    return m_lastKey;
}

std::optional<int> StatementEstimates::find(const QString &statement, const QStringList &libraryList,
                                            quint64 definitions)
{
    const auto found = m_entries.constFind(key(statement, libraryList));
    // An entry built under other definitions misses, and a value-sensitive entry matches only its
    // exact statement text.
    if (found == m_entries.constEnd() || found->definitions != definitions
        || (found->valueSensitive && found->text != statement))
        return std::nullopt;
    for (auto stamp = found->stamps.cbegin(); stamp != found->stamps.cend(); ++stamp) {
        // Any table whose epoch has moved since the estimate was kept makes the entry miss.
        if (m_counts.epoch(stamp.key()) != stamp.value())
            return std::nullopt;
    }
    return found->seconds;
}

void StatementEstimates::keep(const QString &statement, const QStringList &libraryList, quint64 definitions,
                              int seconds, const StatementExplain::Basis &basis)
{
    // An estimate without table stamps is never kept, since it could not be checked later.
    if (!basis.stamps)
        return;
    // The cache is emptied all at once when it reaches MaxKept entries.
    if (m_entries.size() >= MaxKept)
        m_entries.clear();
    m_entries.insert(key(statement, libraryList), {statement, seconds, *basis.stamps, definitions, basis.valueSensitive});
}
