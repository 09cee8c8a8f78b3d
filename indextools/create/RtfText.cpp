/*
 * Fills a QTextDocument from RTF bytes in one pass. RtfParser keeps a stack of GroupState: '{'
 * pushes a copy of the current state and '}' pops it. Plain characters and character control words
 * collect in a pending string. flush writes that string with the formatting in force, and every
 * group boundary, formatting word and paragraph calls it first. Groups marked skipped, by a known
 * destination word or by \*, drop their text and paragraphs up to their closing brace. read checks
 * that the bytes look like RTF; load reads a file and falls back to plain Latin-1 text.
 */
#include "indextools/create/RtfText.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The character formatting of a group; a group starts with its parent's.
struct GroupState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // 0: the document's own size
    // Copied into every nested group, so the subgroups of a skipped destination are skipped too.
    // The flag ends when the brace of the group that set it closes.
    bool skipped = false;
    int unicodeSkip = 1; // characters that stand in for each \u character
};

// Destinations whose content is no text of the document.
bool isSkippedDestination(const QByteArray &word)
{
    // When one of these words appears, the current group and everything nested in it produce no
    // text.
    static const QSet<QByteArray> words = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable", "rsidtbl", "generator",
        "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles", "filetbl", "revtbl", "fldinst"};
    return words.contains(word);
}

// Control words that stand for one character.
QChar characterWord(const QByteArray &word)
{
    static const QHash<QByteArray, QChar> characters = {
        {"line", QChar(QChar::LineSeparator)}, {"tab", QChar(u'\t')},        {"emdash", QChar(0x2014)},
        {"endash", QChar(0x2013)},             {"bullet", QChar(0x2022)},    {"lquote", QChar(0x2018)},
        {"rquote", QChar(0x2019)},             {"ldblquote", QChar(0x201C)}, {"rdblquote", QChar(0x201D)}};
    // An unknown word gives a null QChar, which apply takes as "not a character word".
    return characters.value(word);
}

// A character of the Windows code page the files are written in: Latin-1 but for
// the typographic characters in 0x80..0x9F.
QChar windowsCharacter(uchar code)
{
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Bytes outside 0x80..0x9F map to the character with the same code.
    return code >= 0x80 && code < 0xA0 ? QChar(high[code - 0x80]) : QChar(code);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

class RtfParser
{
public:
    RtfParser(const QByteArray &rtf, QTextDocument &document)
        : m_rtf(rtf)
        , m_cursor(&document)
    {
    }

    void parse()
    {
        while (m_at < m_rtf.size()) {
            const char c = m_rtf.at(m_at++);
            if (c == '{') {
                flush();
                // The pending text is flushed first so it keeps the outer formatting. The new
                // group then starts as a copy of the enclosing one.
                m_groups.append(m_groups.last());
            } else if (c == '}') {
                flush();
                m_standIns = 0;
                // The first state is never popped, so an unbalanced '}' cannot empty the stack
                // that state() reads.
                if (m_groups.size() > 1)
                    m_groups.removeLast();
            } else if (c == '\\') {
                escape();
            } else if (c != '\r' && c != '\n') {
                text(windowsCharacter(uchar(c)));
            }
        }
        flush();
    }

private:
    GroupState &state() { return m_groups.last(); }

    void escape()
    {
        // A backslash at the very end of the bytes is ignored.
        if (m_at >= m_rtf.size())
            return;
        if (isLetter(m_rtf.at(m_at))) {
            controlWord();
            return;
        }
        const char symbol = m_rtf.at(m_at++);
        switch (symbol) {
        case '\'':
            // The two hex digits after \' give one byte, so \'e9 gives 0xE9, which goes through
            // windowsCharacter. m_at then steps over both digits.
            text(windowsCharacter(uchar(m_rtf.mid(m_at, 2).toUShort(nullptr, 16))));
            m_at += 2;
            break;
        case '\\':
        case '{':
        case '}':
            text(QChar(uchar(symbol)));
            break;
        case '*':
            // \* marks the group as a destination the parser need not know, and its content is
            // skipped.
            state().skipped = true;
            break;
        case '~':
            text(QChar(0xA0));
            break;
        case '_':
            text(QChar(u'-'));
            break;
        case '\r':
        case '\n':
            paragraph();
            break;
        default: // optional hyphens and index marks show nothing
            break;
        }
    }

    void controlWord()
    {
        // A control word is its letters, then an optional minus sign and digits as the parameter,
        // then one optional space. The space only delimits the word and is not text. "\fs24 Hello"
        // gives word "fs", parameter 24, and the text starts at "H".
        const qsizetype start = m_at;
        while (m_at < m_rtf.size() && isLetter(m_rtf.at(m_at)))
            ++m_at;
        const QByteArray word = m_rtf.mid(start, m_at - start);
        const qsizetype number = m_at;
        if (m_at < m_rtf.size() && m_rtf.at(m_at) == '-')
            ++m_at;
        while (m_at < m_rtf.size() && isDigit(m_rtf.at(m_at)))
            ++m_at;
        bool hasParameter = false;
        // With no digits the text is empty or "-", toInt fails, hasParameter is false and apply
        // gets -1.
        const int parameter = m_rtf.mid(number, m_at - number).toInt(&hasParameter);
        if (m_at < m_rtf.size() && m_rtf.at(m_at) == ' ')
            ++m_at;
        apply(word, hasParameter ? parameter : -1, hasParameter);
    }

    void apply(const QByteArray &word, int parameter, bool hasParameter)
    {
        // A toggle with no parameter or a nonzero one switches on, so \b and \b1 set bold and \b0
        // clears it.
        const bool on = !hasParameter || parameter != 0;
        if (isSkippedDestination(word)) {
            state().skipped = true;
        } else if (word == "par") {
            paragraph();
        } else if (const QChar character = characterWord(word); !character.isNull()) {
            text(character);
        } else if (word == "u" && hasParameter) {
            unicode(parameter);
        } else if (word == "uc" && hasParameter) {
            state().unicodeSkip = parameter;
        } else {
            // Unknown words also reach format, where they change nothing. Flushing first makes the
            // text before a formatting change keep the old formatting.
            flush();
            format(word, parameter, on);
        }
    }

    void format(const QByteArray &word, int parameter, bool on)
    {
        GroupState &group = state();
        if (word == "b")
            group.bold = on;
        else if (word == "i")
            group.italic = on;
        else if (word == "ul")
            group.underline = on;
        else if (word == "ulnone")
            group.underline = false;
        else if (word == "fs")
            group.halfPoints = qMax(parameter, 0);
        else if (word == "plain")
            group = GroupState{false, false, false, 0, group.skipped, group.unicodeSkip};
    }

    // \uN: a signed 16-bit code, followed by the characters that stand in for it.
    void unicode(int code)
    {
        if (!state().skipped)
            m_pending += QChar(ushort(code < 0 ? code + 0x10000 : code));
        m_standIns = state().unicodeSkip;
    }

    void text(QChar c)
    {
        if (state().skipped)
            return;
        if (m_standIns > 0) {
            --m_standIns;
            return;
        }
        m_pending += c;
    }

    void paragraph()
    {
        if (state().skipped)
            return;
        flush();
        m_cursor.insertBlock();
    }

    void flush()
    {
        if (m_pending.isEmpty())
            return;
        QTextCharFormat format;
        // The format comes from the state at the moment of writing, which is why every state
        // change is preceded by a flush.
        format.setFontWeight(state().bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(state().italic);
        format.setFontUnderline(state().underline);
        // \fs24 stores 24 half-points, which becomes 12 points here. 0 leaves the size unset, so
        // the document's default applies.
        if (state().halfPoints > 0)
            format.setFontPointSize(state().halfPoints / 2.0);
        m_cursor.insertText(m_pending, format);
        m_pending.clear();
    }

    const QByteArray &m_rtf;
    qsizetype m_at = 0;
    QTextCursor m_cursor;
    QList<GroupState> m_groups{GroupState()};
    QString m_pending;
    int m_standIns = 0;
};

} // namespace

bool RtfText::read(const QByteArray &rtf, QTextDocument &document)
{
    document.clear();
    // Leading whitespace is allowed before "{\rtf". Since the document is cleared first, a false
    // return leaves it empty.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return false;
    // The parser holds the bytes only by reference, so it lives just for this statement.
    RtfParser(rtf, document).parse();
    return true;
}

void RtfText::load(const QString &path, QTextEdit &edit)
{
    edit.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll();
    // Content that is not RTF is shown as Latin-1 plain text.
    if (!read(text, *edit.document()))
        edit.setPlainText(QString::fromLatin1(text));
    edit.moveCursor(QTextCursor::Start);
}
