#include "hostsim/sql/SqlAdapter.h"

#include "hostsim/sql/SqlQuoting.h"
#include "hostsim/sql/SqliteLexing.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr QChar literalStart(0x01);
constexpr QChar literalEnd(0x02);

const QRegularExpression::PatternOptions caseless = QRegularExpression::CaseInsensitiveOption;

bool isLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Names as the host writes them: ASCII letters and #, @, $ first, then digits and _ too.
bool isNameStart(char16_t c)
{
    return isLetter(c) || c == u'#' || c == u'@' || c == u'$';
}

bool isNamePart(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// A name that holds # or @, or starts with $, is a host name but no SQLite one (SQLite
// reads those characters as the start of a parameter): it is quoted, in upper case as
// the host folds an ordinary name. A host variable (:NAME) stays as it is.
QString quoteHostNames(const QString &code)
{
    if (!code.contains(u'#') && !code.contains(u'@') && !code.contains(u'$'))
        return code;
    QString out;
    out.reserve(code.size() + 8);
    qsizetype at = 0;
    while (at < code.size()) {
        if (!isNamePart(code[at].unicode())) {
            out += code[at++];
            continue;
        }
        qsizetype end = at + 1;
        while (end < code.size() && isNamePart(code[end].unicode()))
            ++end;
        const QStringView word = QStringView(code).sliced(at, end - at);
        const bool hostName = isNameStart(word.front().unicode()) && (at == 0 || code[at - 1] != u':')
                              && (word.contains(u'#') || word.contains(u'@') || word.front() == u'$');
        if (hostName)
            out += u'"' + word.toString().toUpper() + u'"';
        else
            out += word;
        at = end;
    }
    return out;
}

// Literals, quoted names and comments are swapped for numbered marks while the code
// is rewritten, each read as SQLite reads it: a doubled quote stands for itself, a
// bracketed name ends at its bracket, a comment runs to the line's end ("--") or to
// "*/".
struct Protected
{
    QString code;
    QStringList literals;
};

bool mayStartProtected(char16_t c)
{
    return c == u'\'' || c == u'"' || c == u'`' || c == u'[' || c == u'-' || c == u'/';
}

// Where the protected part that starts at `i` ends; `i` when none starts there.
qsizetype protectedEnd(QStringView sql, qsizetype i)
{
    if (const qsizetype comment = SqliteLexing::commentEnd(sql, i); comment > i)
        return comment;
    const QChar c = sql.at(i);
    if (c != u'\'' && c != u'"' && c != u'`' && c != u'[')
        return i;
    return SqliteLexing::quotedEnd(sql, i, SqliteLexing::closingOf(c));
}

Protected protectLiterals(const QString &sql)
{
    Protected result;
    result.code.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        qsizetype end = protectedEnd(sql, i);
        if (end == i) {
            end = i + 1;
            while (end < sql.size() && !mayStartProtected(sql.at(end).unicode()))
                ++end;
            result.code += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        result.code += literalStart + QString::number(result.literals.size()) + literalEnd;
        result.literals << sql.mid(i, end - i);
        i = end;
    }
    return result;
}

// Each mark (start, digits, end) becomes its literal again.
QString restoreLiterals(const QString &code, const QStringList &literals)
{
    QString out;
    if (!literals.isEmpty()) {
        qsizetype size = code.size();
        for (const QString &literal : literals)
            size += literal.size();
        out.reserve(size);
    }
    qsizetype last = 0;
    for (qsizetype start = code.indexOf(literalStart); start >= 0; start = code.indexOf(literalStart, start + 1)) {
        qsizetype end = start + 1;
        while (end < code.size() && code.at(end).isDigit() && code.at(end).unicode() < 128)
            ++end;
        if (end == start + 1 || end == code.size() || code.at(end) != literalEnd)
            continue;
        out += QStringView(code).mid(last, start - last);
        out += literals.value(QStringView(code).mid(start + 1, end - start - 1).toInt());
        last = end + 1;
        start = end;
    }
    if (last == 0)
        return code;
    out += QStringView(code).mid(last);
    return out;
}

// A pattern (any case), a word (upper case) that every match contains, and what
// replaces each match.
struct Rewrite
{
    QString word;
    QRegularExpression pattern;
    QString with;
};

Rewrite rewrite(const char *word, const char *pattern, const char *with = "")
{
    return {QLatin1String(word), QRegularExpression(QLatin1String(pattern), caseless), QLatin1String(with)};
}

// The rewrites in turn. Their expressions are built once: building one costs far more
// than matching a statement, and looking for the word first far less.
QString rewritten(QString code, const std::vector<Rewrite> &rewrites)
{
    QString upper = code.toUpper();
    for (const Rewrite &each : rewrites) {
        if (!upper.contains(each.word))
            continue;
        code.replace(each.pattern, each.with);
        upper = code.toUpper();
    }
    return code;
}

// Whether `text` starts with `word` (upper case ASCII) in any ASCII case.
bool startsWithWord(QStringView text, QStringView word)
{
    if (text.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c) != word[i].unicode())
            return false;
    }
    return true;
}

// Whether `code` may hold one of `words` (upper case ASCII) in any case: surely not
// when it is all ASCII and holds none. One cheap look at a statement that holds none,
// as most do, before any expression runs.
bool mayHoldAny(QStringView code, const QStringList &words)
{
    quint32 firstLetters = 0;
    for (const QString &word : words)
        firstLetters |= 1u << (word.front().unicode() - u'A');
    for (qsizetype at = 0; at < code.size(); ++at) {
        const char16_t c = code[at].unicode();
        if (c >= 128)
            return true;
        if (!isLetter(c))
            continue;
        const char16_t upper = c >= u'a' ? char16_t(c - u'a' + u'A') : c;
        if (!(firstLetters & (1u << (upper - u'A'))))
            continue;
        for (const QString &word : words) {
            // A character beyond ASCII in the word's place is met later: it answers yes.
            if (word.front() == upper && startsWithWord(code.sliced(at), word))
                return true;
        }
    }
    return false;
}

QStringList wordsOf(const std::vector<Rewrite> &rewrites)
{
    QStringList words;
    for (const Rewrite &each : rewrites)
        words << each.word;
    words.removeDuplicates();
    return words;
}

// The statement's first word (after blanks and opening parentheses), upper case.
QString firstWord(const QString &statement)
{
    const QStringView text(statement);
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && SqliteLexing::isBlank(text[at]))
            ++at;
    };
    skipBlanks();
    while (at < text.size() && text[at] == u'(')
        ++at;
    skipBlanks();
    const qsizetype start = at;
    while (at < text.size() && isLetter(text[at].unicode()))
        ++at;
    return text.sliced(start, at - start).toString().toUpper();
}

QString rewriteFetchFirst(const QString &code)
{
    static const QStringList word{QStringLiteral("FETCH")};
    if (!mayHoldAny(code, word))
        return code;
    static const QRegularExpression fetch(
        QStringLiteral("\\bFETCH\\s+(?:FIRST|NEXT)\\s+(\\d*)\\s*ROWS?\\s+ONLY\\b"), caseless);
    QString out = code;
    QRegularExpressionMatch m;
    while ((m = fetch.match(out)).hasMatch()) {
        const QString count = m.captured(1).isEmpty() ? QStringLiteral("1") : m.captured(1);
        out.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("LIMIT ") + count);
    }
    return out;
}

// CHAR columns compare blank-padded on the host: trailing blanks never matter.
QString rewriteCreateTable(const QString &code)
{
    static const std::vector<Rewrite> rewrites = {
        rewrite("BIT", "\\s+FOR\\s+BIT\\s+DATA\\b"),
        rewrite("CHAR", "\\b((?:VAR)?CHAR(?:ACTER)?(?:\\s+VARYING)?\\s*\\(\\s*\\d+\\s*\\))(?!\\s*COLLATE)", "\\1 COLLATE RTRIM"),
        rewrite("DEFAULT", "(COLLATE RTRIM[^,]*?)WITH\\s+DEFAULT(?=\\s*[,)])", "\\1DEFAULT ''"),
        rewrite("DEFAULT", "\\bWITH\\s+DEFAULT(?=\\s*[,)])", "DEFAULT 0"),
        rewrite("DEFAULT", "\\bWITH\\s+DEFAULT\\b", "DEFAULT"),
    };
    return rewritten(code, rewrites);
}

const QString encodedVectorMark = QStringLiteral(" /* ENCODED VECTOR */");
const QString whereNotNullMark = QStringLiteral(" /* WHERE NOT NULL */");

// SQLite wants the index qualified by the table's schema and the table unqualified.
// An encoded vector index is kept as an ordinary one; a unique index where not null
// as a unique one, whose nulls SQLite never counts as duplicates. Either keeps its
// kind as a comment in its definition, where the catalogue files read it.
QString rewriteCreateIndex(const QString &code)
{
    static const QRegularExpression index(
        QStringLiteral("^\\s*CREATE\\s+(?:(UNIQUE)\\s+(WHERE\\s+NOT\\s+NULL\\s+)?|(ENCODED\\s+VECTOR\\s+))?INDEX\\s+"
                       "(?:(\\w+)\\.)?(\\w+)\\s+ON\\s+(?:(\\w+)\\.)?(\\w+)"),
        caseless);
    const auto m = index.match(code);
    if (!m.hasMatch())
        return code;
    const QString schema = m.captured(6).isEmpty() ? m.captured(4) : m.captured(6);
    const QString indexName = schema.isEmpty() ? m.captured(5) : schema + u'.' + m.captured(5);
    const QString create = m.captured(1).isEmpty() ? QStringLiteral("CREATE INDEX ") : QStringLiteral("CREATE UNIQUE INDEX ");
    const QString kind = !m.captured(2).isEmpty() ? whereNotNullMark
                         : !m.captured(3).isEmpty() ? encodedVectorMark
                                                    : QString();
    return create + indexName + kind + QStringLiteral(" ON ") + m.captured(7) + code.mid(m.capturedEnd());
}

// A view's names resolve in its own library; SQLite refuses (and a file opened on its
// own cannot read) a view that names that library, so the body leaves it out.
QString unqualifyViewBody(const QString &code)
{
    static const QRegularExpression view(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+(\\w+)\\.\\w+\\s+AS\\b"), caseless);
    const auto m = view.match(code);
    if (!m.hasMatch())
        return code;
    const QRegularExpression own(QStringLiteral("\\b%1\\s*\\.\\s*(?=[A-Za-z#@$\\x01])").arg(m.captured(1)), caseless);
    return code.left(m.capturedEnd()) + code.mid(m.capturedEnd()).remove(own);
}

// After a qualifier's name: blanks, the slash, blanks, and a name (or a quoted one's
// mark) to follow; where the blanks after the slash end, or -1.
qsizetype afterSlash(QStringView text, qsizetype at)
{
    while (at < text.size() && SqliteLexing::isBlank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != u'/')
        return -1;
    ++at;
    while (at < text.size() && SqliteLexing::isBlank(text[at]))
        ++at;
    const bool named = at < text.size() && (isNameStart(text[at].unicode()) || text[at] == literalStart);
    return named ? at : -1;
}

// Where a system-named qualifier found in code ends: its name, then the slash and the
// blanks after it; -1 for none.
struct SystemQualifier
{
    qsizetype nameEnd = -1;
    qsizetype end = -1;
};

// A qualifier starting at `at`: *LIBL, *CURLIB or a name of up to ten characters that
// begins a word, then a slash before a name.
SystemQualifier systemQualifierAt(QStringView text, qsizetype at)
{
    for (const QLatin1StringView special : {QLatin1StringView("*LIBL"), QLatin1StringView("*CURLIB")}) {
        if (text[at] == u'*' && text.sliced(at).startsWith(special)) {
            const qsizetype end = afterSlash(text, at + special.size());
            if (end >= 0)
                return {at + special.size(), end};
        }
    }
    const char16_t c = text[at].unicode();
    // A name begins where no name part stands before it (# and @ are no word characters).
    if (!isNameStart(c) || (at > 0 && isNamePart(text[at - 1].unicode())))
        return {};
    qsizetype nameEnd = at + 1;
    while (nameEnd < text.size() && nameEnd - at < 10 && isNamePart(text[nameEnd].unicode()))
        ++nameEnd;
    if (nameEnd < text.size() && isNamePart(text[nameEnd].unicode()))
        return {};
    const qsizetype end = afterSlash(text, nameEnd);
    return end < 0 ? SystemQualifier{} : SystemQualifier{nameEnd, end};
}

} // namespace

SqlAdapter::SqlAdapter(const QStringList &libraries, const QString &currentLibrary)
{
    setLibraries(libraries, currentLibrary);
}

void SqlAdapter::setLibraries(const QStringList &libraries, const QString &currentLibrary)
{
    m_currentLibrary = currentLibrary.toUpper();
    m_libraries.clear();
    for (const QString &library : libraries)
        m_libraries << library.toUpper();
    if (!m_libraries.contains(QStringLiteral("QTEMP")))
        m_libraries << QStringLiteral("QTEMP");
}

QString SqlAdapter::toSqlite(const QString &statement) const
{
    m_aliasChange.reset();
    QString text = statement.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    text = rewriteUniqueIndexName(text);
    const Protected parts = protectLiterals(text);
    return restoreLiterals(quoteHostNames(rewriteCode(parts.code)), parts.literals);
}

QString SqlAdapter::rewriteCode(QString code) const
{
    code = rewriteSystemNames(code);
    static const std::vector<Rewrite> rewrites = {
        rewrite("QTEMP", "\\bQTEMP\\s*\\.\\s*", "temp."),
        rewrite("SYSDUMMY1", "\\bSYSIBM\\s*[./]\\s*SYSDUMMY1\\b", "(SELECT 'Y' AS IBMREQD)"),
        // DB2 takes a correlation name of DELETE without AS; SQLite needs it.
        rewrite("DELETE", "^(\\s*DELETE\\s+FROM\\s+[\\w.$#@\"]+)\\s+(?!WHERE\\b|AS\\b)(\\w+)\\s+WHERE\\b", "\\1 AS \\2 WHERE"),
        rewrite("OPTIMIZE", "\\bOPTIMIZE\\s+FOR\\s+(?:\\d+|ALL)\\s+ROWS?\\b"),
        rewrite("ONLY", "\\bFOR\\s+(?:READ|FETCH)\\s+ONLY\\b"),
        rewrite("WITH", "\\bWITH\\s+(?:UR|NC|CS|RS|RR)\\s*$"),
        rewrite("CURRENT", "\\bCURRENT[ _]TIMESTAMP\\b", "HS_TIMESTAMP()"),
        rewrite("CURRENT", "\\bCURRENT[ _]DATE\\b", "HS_DATE()"),
        rewrite("CURRENT", "\\bCURRENT[ _]TIME\\b", "HS_TIME()"),
        // CHAR(TIME(x), USA): the time as hh:mm AM or PM.
        rewrite("USA", "\\bCHAR\\s*\\(\\s*(TIME\\s*\\([^()]*\\))\\s*,\\s*USA\\s*\\)", "HS_USA_TIME(\\1)"),
    };
    static const QStringList words = wordsOf(rewrites);
    // One look for the words that every rewrite up to FETCH FIRST starts from: most
    // statements hold none, and then none of them is looked for on its own.
    static const QStringList anyWord = QStringList(words) << QStringLiteral("ALIAS") << QStringLiteral("FETCH");
    bool worded = mayHoldAny(code, anyWord);
    if (worded && isAliasStatement(code))
        return rewriteAlias(code);
    if (!m_aliases.isEmpty()) {
        code = rewriteAliasInsert(code);
        worded = mayHoldAny(code, anyWord);
    }
    if (worded && mayHoldAny(code, words))
        code = rewritten(code, rewrites);
    if (worded)
        code = rewriteFetchFirst(code);
    const QString first = firstWord(code);
    // DROP ... CASCADE/RESTRICT: SQLite drops the object alone.
    if (first == QLatin1String("DROP")) {
        static const QRegularExpression dropMode(QStringLiteral("\\s+(?:CASCADE|RESTRICT)\\s*$"), caseless);
        code.remove(dropMode);
    }
    if (first == QLatin1String("CREATE")) {
        static const QRegularExpression unqualified(
            QStringLiteral("^(\\s*CREATE\\s+(?:TABLE|VIEW)\\s+)(?=[A-Za-z#@$\\x01][A-Za-z0-9#@$_\\x01\\x02]*\\s*[(\\s])"),
            caseless);
        code.replace(unqualified, QStringLiteral("\\1") + m_currentLibrary + u'.');
        static const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\b"), caseless);
        if (code.contains(createTable))
            return rewriteCreateTable(code);
        // CREATE VIEW v AS (SELECT ...): SQLite takes the select without its parentheses.
        static const QRegularExpression bracketedView(
            QStringLiteral("^(\\s*CREATE\\s+VIEW\\s+.*?\\bAS\\s*)\\((.*)\\)\\s*$"),
            caseless | QRegularExpression::DotMatchesEverythingOption);
        code.replace(bracketedView, QStringLiteral("\\1\\2"));
        return rewriteCreateIndex(unqualifyViewBody(code));
    }
    return code.trimmed();
}

// LIB/NAME is system naming only when LIB is a library; anything else is a division.
// Literals and quoted names are marks here, so every slash left is code.
QString SqlAdapter::rewriteSystemNames(const QString &code) const
{
    if (!code.contains(u'/'))
        return code;
    const QStringView text(code);
    QString out;
    out.reserve(code.size());
    qsizetype last = 0;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype slash = text.indexOf(u'/', at);
        if (slash < 0)
            break;
        // A qualifier holds no slash but its own, and its name or *CURLIB is at most ten
        // characters before the blanks before it.
        qsizetype blanks = slash;
        while (blanks > at && SqliteLexing::isBlank(text[blanks - 1]))
            --blanks;
        at = std::max(at, blanks - 10);
        SystemQualifier found;
        while (at < slash && (found = systemQualifierAt(text, at)).end < 0)
            ++at;
        if (found.end < 0) {
            at = slash + 1;
            continue;
        }
        const QString name = text.sliced(at, found.nameEnd - at).toString().toUpper();
        const bool special = name.startsWith(u'*');
        if (special || m_libraries.contains(name)) {
            out += text.sliced(last, at - last);
            if (!special)
                out += name + u'.';
            last = found.end;
        }
        at = found.end;
    }
    if (last == 0)
        return code;
    out += text.sliced(last);
    return out;
}

QString SqlAdapter::indexKindOf(const QString &definition)
{
    static const QRegularExpression unique(QStringLiteral("^\\s*CREATE\\s+UNIQUE\\b"), caseless);
    if (definition.contains(encodedVectorMark))
        return QStringLiteral("ENCODED VECTOR");
    if (!unique.match(definition).hasMatch())
        return QString();
    return definition.contains(whereNotNullMark) ? QStringLiteral("UNIQUE WHERE NOT NULL") : QStringLiteral("UNIQUE");
}

SqlAdapter::Kind SqlAdapter::kindOf(const QString &statement)
{
    const QString first = firstWord(statement);
    if (first == QLatin1String("SELECT") || first == QLatin1String("WITH")
        || first == QLatin1String("VALUES"))
        return Kind::Query;
    if (first == QLatin1String("COMMIT"))
        return Kind::Commit;
    if (first == QLatin1String("ROLLBACK"))
        return Kind::Rollback;
    if (first == QLatin1String("CALL"))
        return Kind::Call;
    if (first == QLatin1String("SET") || first == QLatin1String("LABEL")
        || first == QLatin1String("COMMENT"))
        return Kind::Noop;
    return Kind::Change;
}

QString SqlAdapter::unsupported(const QString &statement)
{
    // An alias is a temporary view of the session: one in a library would outlive it.
    static const QRegularExpression libraryAlias(
        QStringLiteral("^\\s*CREATE\\s+ALIAS\\s+(?!QTEMP\\s*[./])\\w+\\s*[./]"), caseless);
    if (libraryAlias.match(statement).hasMatch())
        return QStringLiteral("CREATE ALIAS in a library is not supported: only an alias in QTEMP can be made.");
    // SQLite keeps an index in its table's file: named elsewhere, it would not be where
    // its name says, and a DROP INDEX by that name would find nothing.
    static const QRegularExpression index(
        QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+(?:WHERE\\s+NOT\\s+NULL\\s+)?|ENCODED\\s+VECTOR\\s+)?INDEX\\s+"
                       "(\\w+)\\s*[./]\\s*\\w+\\s+ON\\s+(\\w+)\\s*[./]"),
        caseless);
    const auto m = index.match(statement);
    if (m.hasMatch() && m.captured(1).compare(m.captured(2), Qt::CaseInsensitive) != 0)
        return QStringLiteral("CREATE INDEX in another library than its table's is not supported: name the table's "
                              "library for the index.");
    return QString();
}

QString SqlAdapter::qualifierAmong(const QString &statement, const QStringList &libraries)
{
    // A word boundary is never drawn before # or @: a name begins where no name part stands before it.
    static const QRegularExpression qualifier(
        QStringLiteral("(?<![A-Za-z0-9#@$_])([A-Za-z#@$][A-Za-z0-9#@$_]{0,9})\\s*[./]\\s*[A-Za-z#@$\\x01]"));
    const QString code = protectLiterals(statement).code;
    for (auto it = qualifier.globalMatch(code); it.hasNext();) {
        const QString name = it.next().captured(1).toUpper();
        if (libraries.contains(name))
            return name;
    }
    return QString();
}

bool SqlAdapter::definesObjects(const QString &statement)
{
    static const QRegularExpression definition(QStringLiteral("^\\s*(?:CREATE|DROP|ALTER|RENAME)\\b"), caseless);
    return definition.match(statement).hasMatch();
}

bool SqlAdapter::parseCall(const QString &statement, QString *routine, QStringList *arguments)
{
    static const QRegularExpression call(
        QStringLiteral("^\\s*CALL\\s+(?:[A-Za-z0-9#@$_*]+\\s*[./]\\s*)?([A-Za-z0-9#@$_]+)\\s*"
                       "(?:\\((.*)\\))?\\s*;?\\s*$"),
        caseless | QRegularExpression::DotMatchesEverythingOption);
    const auto m = call.match(statement);
    if (!m.hasMatch())
        return false;
    *routine = m.captured(1).toUpper();
    arguments->clear();
    const Protected parts = protectLiterals(m.captured(2));
    for (const QString &argument : parts.code.split(u',', Qt::SkipEmptyParts))
        *arguments << restoreLiterals(argument.trimmed(), parts.literals);
    return true;
}

// GetUniqueIndexName('LIB'): the next name IDXnnnnnnn that no object of the library has.
QString SqlAdapter::rewriteUniqueIndexName(const QString &statement) const
{
    static const QStringList word{QStringLiteral("GETUNIQUEINDEXNAME")};
    if (!mayHoldAny(statement, word))
        return statement;
    static const QRegularExpression call(
        QStringLiteral("\\b(?:\\w+\\s*[./]\\s*)?GetUniqueIndexName\\s*\\(\\s*'([^']*)'\\s*\\)"), caseless);
    QString out = statement;
    QRegularExpressionMatch m;
    while ((m = call.match(out)).hasMatch()) {
        const QString library = m.captured(1).trimmed().toUpper();
        const QString name =
            m_libraries.contains(library) && library != QLatin1String("QTEMP")
                ? QStringLiteral("(SELECT 'IDX' || substr('000000' || (COALESCE(MAX(CAST(substr(name, 4) AS INTEGER)), 0) "
                                 "+ 1), -7) FROM %1.sqlite_master WHERE upper(name) GLOB 'IDX[0-9]*')")
                      .arg(SqlQuoting::identifier(library))
                : QStringLiteral("NULL");
        out.replace(m.capturedStart(), m.capturedLength(), name);
    }
    return out;
}

bool SqlAdapter::isAliasStatement(const QString &code)
{
    static const QStringList word{QStringLiteral("ALIAS")};
    if (!mayHoldAny(code, word))
        return false;
    static const QRegularExpression alias(QStringLiteral("^\\s*(?:CREATE|DROP)\\s+ALIAS\\b"), caseless);
    return alias.match(code).hasMatch();
}

// An alias in QTEMP is a temporary view of the file (of one member of a source file);
// rows inserted through it go to the file, in the alias's member.
QString SqlAdapter::rewriteAlias(const QString &code) const
{
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+ALIAS\\s+(?:(?:QTEMP|temp)\\.)?(\\w+)\\s+FOR\\s+(\\w+)\\.(\\w+)\\s*"
                       "(?:\\(\\s*(\\w+)\\s*\\))?\\s*$"),
        caseless);
    static const QRegularExpression drop(QStringLiteral("^\\s*DROP\\s+ALIAS\\s+(?:(?:QTEMP|temp)\\.)?(\\w+)\\s*$"), caseless);
    if (const auto m = drop.match(code); m.hasMatch()) {
        const QString name = m.captured(1).toUpper();
        m_aliasChange = AliasChange{name, std::nullopt};
        return QStringLiteral("DROP VIEW temp.%1").arg(SqlQuoting::identifier(name));
    }
    const auto m = create.match(code);
    if (!m.hasMatch())
        return code.trimmed();
    const QString name = m.captured(1).toUpper();
    const Alias target{m.captured(2).toUpper(), m.captured(3).toUpper(), m.captured(4).toUpper()};
    m_aliasChange = AliasChange{name, target};
    const QString file = SqlQuoting::qualified(target.library, target.file);
    if (target.member.isEmpty())
        return QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2").arg(SqlQuoting::identifier(name), file);
    return QStringLiteral("CREATE TEMP VIEW %1 AS SELECT SRCSEQ, SRCDAT, SRCDTA FROM %2 WHERE SRCMBR = %3")
        .arg(SqlQuoting::identifier(name), file, SqlQuoting::literal(target.member));
}

void SqlAdapter::keepAliasChange(bool inTransaction)
{
    if (!m_aliasChange)
        return;
    const AliasChange change = *std::exchange(m_aliasChange, std::nullopt);
    if (inTransaction) {
        const auto before = m_aliases.constFind(change.name);
        m_transactionUndo.append(
            {change.name, before == m_aliases.constEnd() ? std::nullopt : std::optional<Alias>(*before)});
    }
    apply(change);
}

void SqlAdapter::endTransaction(bool committed)
{
    if (!committed) {
        for (auto undo = m_transactionUndo.crbegin(); undo != m_transactionUndo.crend(); ++undo)
            apply(*undo);
    }
    m_transactionUndo.clear();
}

void SqlAdapter::apply(const AliasChange &change)
{
    if (change.target)
        m_aliases.insert(change.name, *change.target);
    else
        m_aliases.remove(change.name);
}

QString SqlAdapter::rewriteAliasInsert(const QString &code) const
{
    if (m_aliases.isEmpty())
        return code;
    static const QRegularExpression insert(
        QStringLiteral("^(\\s*INSERT\\s+INTO\\s+)(?:(?:QTEMP|temp)\\.)?(\\w+)(\\s+VALUES\\s*\\()"), caseless);
    const auto m = insert.match(code);
    if (!m.hasMatch())
        return code;
    const auto alias = m_aliases.constFind(m.captured(2).toUpper());
    if (alias == m_aliases.constEnd())
        return code;
    const QString target = SqlQuoting::qualified(alias->library, alias->file);
    QString values = m.captured(3);
    if (!alias->member.isEmpty())
        values += SqlQuoting::literal(alias->member) + QStringLiteral(", ");
    return m.captured(1) + target + values + code.mid(m.capturedEnd());
}
