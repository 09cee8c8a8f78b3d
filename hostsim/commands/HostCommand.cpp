/*
 * Parses host command text with a small Scanner that walks the string by position. parse reads the
 * command name, then each quoted string, bare word or KEYWORD(...) group, and splitElements cuts
 * each group into elements with the same scanner. Lookups then search the parsed keyword list in
 * order and fall back to positional values.
 */
#include "hostsim/commands/HostCommand.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/storage/HostNames.h"

namespace {

// Reads the command text left to right; every reader stops at the end of the text.
class Scanner
{
public:
    // The scanner keeps only a reference to the text, so the string must outlive it.
    explicit Scanner(const QString &text) : m_text(text) {}

    // atEnd skips blanks as a side effect, so callers can peek straight at the next non-blank
    // character.
    bool atEnd() { skipBlanks(); return m_pos >= m_text.size(); }
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    void advance() { ++m_pos; }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // A run of characters up to a blank or parenthesis.
    QString word()
    {
        const qsizetype start = m_pos;
        // An apostrophe also ends a word, so AB'c' reads as the word AB followed by a quoted
        // string.
        while (m_pos < m_text.size() && !m_text.at(m_pos).isSpace() && m_text.at(m_pos) != u'('
               && m_text.at(m_pos) != u')' && m_text.at(m_pos) != u'\'')
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // A quoted string with its quotes; false when it is not closed.
    bool quoted(QString *out)
    {
        *out = QStringLiteral("'");
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            *out += c;
            if (c != u'\'')
                continue;
            // A doubled apostrophe is kept as two characters and the scan goes on, so 'it''s'
            // comes out whole as 'it''s'.
            if (peek() != u'\'')
                return true;
            *out += m_text.at(m_pos++);
        }
        return false;
    }

    // The text between balanced parentheses, the opening one already read.
    bool parenthesized(QString *out)
    {
        int depth = 1;
        while (m_pos < m_text.size()) {
            const QChar c = peek();
            // Quoted text is copied whole, so parentheses inside it do not change the depth.
            if (c == u'\'') {
                QString literal;
                if (!quoted(&literal))
                    return false;
                *out += literal;
                continue;
            }
            ++m_pos;
            if (c == u'(')
                ++depth;
            // The matching close parenthesis is consumed but not copied: after PARM( the text 'a'
            // (b c)) gives 'a' (b c).
            if (c == u')' && --depth == 0)
                return true;
            *out += c;
        }
        return false;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

QString unquote(const QString &element)
{
    // An element that is one quoted literal takes literalText's result.
    if (const auto literal = SqlQuoting::literalText(element))
        return *literal;
    // A nested keyword such as PARM('a') keeps its quoted text as written.
    return element.contains(u'\'') ? element : element.toUpper();
}

QStringList splitElements(const QString &value)
{
    QStringList elements;
    Scanner scanner(value);
    while (!scanner.atEnd()) {
        QString element;
        if (scanner.peek() == u'\'') {
            scanner.quoted(&element);
        } else {
            element = scanner.word();
            // A word followed by a parenthesis is a nested group and stays one element,
            // parentheses included.
            if (scanner.peek() == u'(') {
                scanner.advance();
                QString inner;
                scanner.parenthesized(&inner);
                element += u'(' + inner + u')';
            } else if (element.isEmpty()) {
                scanner.advance();
                continue;
            }
        }
        elements << unquote(element);
    }
    return elements;
}

} // namespace

HostCommand HostCommand::parse(const QString &text)
{
    HostCommand command;
    // Doubled apostrophes add two to the count, so an odd count always means an unclosed string;
    // this catches it before any scanning.
    if (text.count(u'\'') % 2 != 0) {
        command.m_error = QStringLiteral("Closing apostrophe missing.");
        return command;
    }
    Scanner scanner(text);
    const QString head = scanner.atEnd() ? QString() : scanner.word().toUpper();
    const qsizetype slash = head.indexOf(u'/');
    // For example, QSYS/CHKOBJ gives library QSYS and name CHKOBJ. Without a slash, slash is -1,
    // mid(0) takes the whole word, and the library is *LIBL.
    command.m_library = slash >= 0 ? head.left(slash) : QStringLiteral("*LIBL");
    command.m_name = head.mid(slash + 1);
    if (!HostNames::isValidName(command.m_name)) {
        command.m_error = QStringLiteral("Command name missing or not valid.");
        return command;
    }
    while (!scanner.atEnd()) {
        QString element;
        if (scanner.peek() == u'\'') {
            if (!scanner.quoted(&element)) {
                command.m_error = QStringLiteral("Closing apostrophe missing.");
                return command;
            }
            command.m_positional << unquote(element);
            continue;
        }
        element = scanner.word();
        // A bare word not followed by '(' is positional; an empty word here means a stray ')' and
        // fails the parse.
        if (scanner.peek() != u'(') {
            if (element.isEmpty()) {
                command.m_error = QStringLiteral("Unexpected character in command.");
                return command;
            }
            command.m_positional << unquote(element);
            continue;
        }
        scanner.advance();
        QString value;
        // An opening parenthesis with no keyword before it, or a group that is never closed, fails
        // the parse.
        if (element.isEmpty() || !scanner.parenthesized(&value)) {
            command.m_error = QStringLiteral("Keyword or closing parenthesis missing.");
            return command;
        }
        // Keywords are stored upper-cased in order. A repeated keyword is kept twice, but lookups
        // only ever see the first.
        command.m_parameters.append({element.toUpper(), splitElements(value)});
    }
    return command;
}

QStringList HostCommand::keywords() const
{
    QStringList result;
    for (const auto &parameter : m_parameters)
        result << parameter.first;
    return result;
}

bool HostCommand::hasKeyword(const QString &keyword) const
{
    return keywords().contains(keyword.toUpper());
}

QStringList HostCommand::values(const QString &keyword) const
{
    for (const auto &parameter : m_parameters) {
        if (parameter.first == keyword.toUpper())
            return parameter.second;
    }
    return {};
}

QString HostCommand::value(const QString &keyword) const
{
    return values(keyword).value(0);
}

QString HostCommand::argument(const QString &keyword, int position) const
{
    // A keyword given with an empty value, as in OBJ(), still wins over the positional value and
    // yields an empty string.
    return hasKeyword(keyword) ? value(keyword) : m_positional.value(position);
}

QPair<QString, QString> HostCommand::qualifiedName(const QString &value)
{
    // Only the first slash splits, so A/B/C gives A and B/C.
    const qsizetype slash = value.indexOf(u'/');
    if (slash < 0)
        return {QStringLiteral("*LIBL"), value};
    return {value.left(slash), value.mid(slash + 1)};
}
