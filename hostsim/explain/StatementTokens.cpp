#include "hostsim/explain/StatementTokens.h"

#include <algorithm>

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

bool isNamePart(QChar c)
{
    return isNameStart(c) || c.isDigit();
}

// =, <, >, <=, >=, <>, !=, LIKE, BETWEEN, IN, IS: told by length first, as every
// character of the text is asked about.
bool isConditionOperator(QStringView text)
{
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

StatementTokens::StatementTokens(const QString &sqliteText, Markers markers)
    : m_upper(sqliteText.toUpper())
{
    if (m_upper.size() != sqliteText.size())
        noteWidened(sqliteText);
    read(markers);
}

// Upper-casing maps each character on its own: the text is upper-cased again a
// character at a time, only when some character became more than one.
void StatementTokens::noteWidened(const QString &sqliteText)
{
    qsizetype at = 0;
    for (qsizetype i = 0; i < sqliteText.size();) {
        const qsizetype units = sqliteText.at(i).isHighSurrogate() && i + 1 < sqliteText.size() ? 2 : 1;
        const qsizetype upper = QStringView(sqliteText).mid(i, units).toString().toUpper().size();
        for (qsizetype each = 0; upper != units && each < upper; ++each)
            m_widened.append(at + each);
        at += upper;
        i += units;
    }
}

bool StatementTokens::isWidened(const Token &token) const
{
    const qsizetype start = token.text.data() - m_upper.constData();
    const auto found = std::lower_bound(m_widened.cbegin(), m_widened.cend(), start);
    return found != m_widened.cend() && *found < start + token.text.size();
}

void StatementTokens::read(Markers markers)
{
    const QStringView text(m_upper);
    m_tokens.reserve(text.size() / 4);
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') { // a literal: skipped, doubled quotes included
            const qsizetype start = i;
            for (++i; i < text.size(); ++i) {
                if (text.at(i) == u'\'' && (i + 1 >= text.size() || text.at(i + 1) != u'\''))
                    break;
                if (text.at(i) == u'\'')
                    ++i;
            }
            ++i;
            m_tokens.append({Token::Other, text.mid(start, 1)});
        } else if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            m_tokens.append({Token::Name, text.mid(i + 1, stop - i - 1)});
            m_quotedNames = true;
            i = stop + 1;
        } else if (isNameStart(c)) {
            // A marker read as a value goes on a name as a digit would.
            qsizetype j = i;
            while (j < text.size() && (isNamePart(text.at(j)) || (text.at(j) == u'?' && markers == Markers::AsValues)))
                ++j;
            const QStringView word = text.mid(i, j - i);
            m_tokens.append({isConditionOperator(word) ? Token::Operator : Token::Name, word});
            i = j;
        } else if (c.isDigit() || (c == u'?' && markers == Markers::AsValues)) {
            qsizetype j = i + 1;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            m_tokens.append({Token::Other, c == u'?' ? QStringView(markerValue) : text.mid(i, j - i)});
            i = j;
        } else {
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
        if (token.kind == Token::Other && token.text.at(0).isDigit())
            key += u'?';
        else
            key += token.text;
        key += u' ';
    }
    return key;
}

bool StatementTokens::isValue(const Token &token)
{
    return token.kind == Token::Other && (token.text == u'\'' || token.text.at(0).isDigit());
}
