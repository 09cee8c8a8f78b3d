/*
 * Reads an SQLite statement once into a list of tokens. Each token is a view into an upper-cased
 * copy of the text, and the object keeps that copy. The constructor upper-cases the text. If that
 * changed the text's length, it records which positions came from widened characters, and then
 * `read` scans the copy. The accessors find a token's place by subtracting the copy's start from
 * the token's data pointer. `literal` and `name` re-read the copy from that place. `valueAt` reads
 * the original text at the same place, so it only works while both texts have the same length.
 */
#include "hostsim/explain/StatementTokens.h"

#include "hostsim/sql/SqliteLexing.h"

#include <algorithm>

using namespace SqliteLexing;

namespace {

// SQLite's own reading: a name goes on with letters, digits, _ and $ and every
// character past ASCII; the host's names may also hold # and @.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#' || c == u'@' || c == u'$' || c.unicode() >= 0x80;
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || c.isDigit();
}

// =, <, >, <=, >=, <>, !=, LIKE, BETWEEN, IN, IS: told by length first, as every
// character of the text is asked about.
bool isConditionOperator(QStringView text)
{
    // Only upper-case words match, which works because `read` passes views of the upper-cased
    // copy; "like" in the statement arrives here as "LIKE".
    switch (text.size()) {
    case 1:
        return text[0] == u'=' || text[0] == u'<' || text[0] == u'>';
    case 2:
        return text == u"<=" || text == u">=" || text == u"<>" || text == u"!=" || text == u"IN" || text == u"IS";
    case 4:
        return text == u"LIKE";
    case 7:
        return text == u"BETWEEN";
    default:
        return false;
    }
}

// What a marker read as a value stands as: a number.
constexpr char16_t markerValue[] = u"0";

} // namespace

// `m_upper` must be filled before `read`, since every token views it; copying is deleted because a
// copy's tokens would still point into this object's string.
StatementTokens::StatementTokens(const QString &sqliteText, Markers markers)
    : m_text(sqliteText)
    , m_upper(sqliteText.toUpper())
{
    if (m_upper.size() != sqliteText.size())
        noteWidened(sqliteText);
    read(markers);
}

// Upper-casing maps each character on its own: the text is upper-cased again a
// character at a time, only when some character became more than one.
void StatementTokens::noteWidened(const QString &sqliteText)
{
    // `at` follows the position in the upper-cased text while `i` walks the original one code
    // point at a time, a surrogate pair counting as two units; because `at` only grows,
    // `m_widened` stays sorted for `isWidened`.
    qsizetype at = 0;
    for (qsizetype i = 0; i < sqliteText.size();) {
        const qsizetype units = sqliteText.at(i).isHighSurrogate() && i + 1 < sqliteText.size() ? 2 : 1;
        const qsizetype upper = QStringView(sqliteText).mid(i, units).toString().toUpper().size();
        // Positions are noted only where a character's upper form has a different length. For
        // "straße", ß at 4 becomes "SS", so positions 4 and 5 are appended.
        for (qsizetype each = 0; upper != units && each < upper; ++each)
            m_widened.append(at + each);
        at += upper;
        i += units;
    }
}

bool StatementTokens::isWidened(const Token &token) const
{
    // `lower_bound` finds the first widened position at or after the token's start, and the token
    // is hit if that position lies before its end. For a token at 2 of length 6 with {4, 5} noted,
    // 4 < 8 gives true.
    const qsizetype start = token.text.data() - m_upper.constData();
    const auto found = std::lower_bound(m_widened.cbegin(), m_widened.cend(), start);
    return found != m_widened.cend() && *found < start + token.text.size();
}

void StatementTokens::read(Markers markers)
{
    const QStringView text(m_upper);
    m_tokens.reserve(text.size() / 3 + 8);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        // Comments are tried first, so a comment's characters yield no tokens.
        if (const qsizetype end = commentEnd(text, i); end > i) {
            i = end;
        } else if (isBlank(c)) {
            ++i;
        } else if (c == u'\'' || (c == u'X' && text.mid(i + 1, 1) == u"'")) { // a literal, a blob's too
            const qsizetype start = c == u'X' ? i + 1 : i;
            i = quotedEnd(text, start, u'\'');
            m_tokens.append({Token::Other, text.mid(start, 1)});
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const qsizetype end = quotedEnd(text, i, closingOf(c));
            // An unclosed quote keeps everything after the opening quote. For `"AB"`, end is 4 and
            // the view is "AB".
            const bool closed = end > i + 1 && text.at(end - 1) == closingOf(c);
            m_tokens.append({Token::Name, text.mid(i + 1, end - i - (closed ? 2 : 1))});
            m_quotedNames = true;
            i = end;
        } else if (isNameStart(c)) {
            // A marker read as a value goes on a name as a digit would.
            qsizetype j = i;
            // With markers read as values, "A?" is one name token.
            while (j < text.size() && (isNamePart(text.at(j)) || (text.at(j) == u'?' && markers == Markers::AsValues)))
                ++j;
            const QStringView word = text.mid(i, j - i);
            m_tokens.append({isConditionOperator(word) ? Token::Operator : Token::Name, word});
            i = j;
        } else if (c.isDigit() || (c == u'?' && markers == Markers::AsValues)) {
            qsizetype j = i + 1;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            // A marker, with any digits after it, becomes a view of `markerValue` rather than of
            // the text. `valueAt` recognises it by that pointer.
            m_tokens.append({Token::Other, c == u'?' ? QStringView(markerValue) : text.mid(i, j - i)});
            i = j;
        } else {
            // Two characters are tried first so "<=" stays one token. For "<5" the pair is not an
            // operator, so only "<" is taken.
            const QStringView two = text.mid(i, 2);
            const QStringView op = isConditionOperator(two) ? two : text.mid(i, 1);
            m_tokens.append({isConditionOperator(op) ? Token::Operator : Token::Other, op});
            i += op.size();
        }
    }
}

QString StatementTokens::shapeKey(qsizetype room) const
{
    QString key;
    key.reserve(m_upper.size() + room);
    for (const Token &token : m_tokens) {
        // A marker read as a value views "0", so it is shown as ? here too. A marker kept as
        // itself is already the single character ?.
        if (token.kind == Token::Other && token.text.at(0).isDigit())
            key += u'?';
        else
            key += token.text;
        key += u' ';
    }
    return key;
}

QStringView StatementTokens::literal(const Token &token) const
{
    // A blob token starts at its quote, so the leading X is not part of the literal.
    const qsizetype start = positionOf(token);
    return QStringView(m_upper).mid(start, quotedEnd(m_upper, start, u'\'') - start);
}

QString StatementTokens::name(const Token &token) const
{
    const qsizetype start = positionOf(token);
    // For a quoted name, the character just before the view is its opening quote. The bounds check
    // covers a token at position 0.
    const QChar quote = start > 0 && start <= m_upper.size() ? m_upper.at(start - 1) : QChar();
    QString text = token.text.toString();
    if (quote == u'"' || quote == u'`')
        text.replace(QString(2, quote), QString(quote));
    return text;
}

QVariant StatementTokens::valueAt(qsizetype index, qsizetype *end) const
{
    if (index < 0 || index >= m_tokens.size() || m_text.size() != m_upper.size())
        return {};
    const Token &token = m_tokens.at(index);
    if (isLiteral(token)) {
        if (end)
            *end = index + 1;
        // The literal is read from the original text, so its case is kept. `'IT''S'` gives IT'S,
        // and an unterminated literal gives an invalid value.
        const QStringView written = QStringView(m_text).mid(positionOf(token), literal(token).size());
        if (written.size() < 2 || !written.endsWith(u'\''))
            return {};
        return written.mid(1, written.size() - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    if (token.kind != Token::Other || token.text.isEmpty() || !token.text.front().isDigit() || token.text.utf16() == markerValue)
        return {};
    qsizetype next = index + 1;
    QString number = token.text.toString();
    // A number's integer part, point and decimals are three tokens; "1", ".", "5" rejoin as 1.5
    // and `*end` becomes index + 3. "1." without digits after it reads as 1.
    if (next + 1 < m_tokens.size() && m_tokens.at(next).text == u'.' && m_tokens.at(next + 1).text.front().isDigit()
        && m_tokens.at(next + 1).kind == Token::Other) {
        number += u'.' + m_tokens.at(next + 1).text.toString();
        next += 2;
    }
    // "1E5" lexes as "1" then the name "E5", which this rejects.
    if (next < m_tokens.size() && m_tokens.at(next).kind == Token::Name && m_tokens.at(next).text.front() == u'E')
        return {}; // an exponent: not read
    if (end)
        *end = next;
    bool whole = false;
    // `toLongLong` fails on a decimal point or a value beyond qint64, and those fall back to a
    // double.
    const qint64 integer = number.toLongLong(&whole);
    return whole ? QVariant(integer) : QVariant(number.toDouble());
}

bool StatementTokens::isValue(const Token &token)
{
    // A marker read as a value counts as a value here, because its text starts with the digit 0.
    return token.kind == Token::Other && (token.text == u'\'' || token.text.at(0).isDigit());
}
