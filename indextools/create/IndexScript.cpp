/*
 * Turns IdxListRow definitions into SQL. GenSql gives the whole CREATE statement on one line.
 * lines and rowLines build a source-member script of short records: a comment heading, then for
 * each row a comment block, an optional DROP INDEX and the CREATE statement. The row's key list is
 * cut by Get80 into pieces of at most 79 characters. Every sub-item is read through value(), which
 * trims it, so padded host columns never reach the names.
 */
#include "indextools/create/IndexScript.h"

#include "hostaccess/SqlText.h"

#include <QRegularExpression>

namespace {

constexpr int pieceLength = 79;
// A single blank, not an empty string, stands for each empty record of the script.
const QString blankLine = QStringLiteral(" ");

QString value(const IdxListRow &row, IndexScript::SubItem item)
{
    // QList::value gives an empty string for a position the row lacks, so a short row yields an
    // empty library, file or key list instead of failing.
    return row.subItems.value(item).trimmed();
}

QString qualified(const QString &library, const QString &name)
{
    return library + u'/' + name;
}

QString indexName(const IdxListRow &row)
{
    return qualified(value(row, IndexScript::IndexLibrary), row.caption.trimmed());
}

QString fileName(const IdxListRow &row)
{
    return qualified(value(row, IndexScript::FileLibrary), value(row, IndexScript::File));
}

// The category as comment text: a star and a slash side by side, which would end the
// comment (or open one within it) and let the rest run as SQL, get a blank between.
QString commentText(QString text)
{
    static const QRegularExpression starSlash(QStringLiteral("(\\*(?=/)|/(?=\\*))"));
    return text.replace(starSlash, QStringLiteral("\\1 "));
}

// "/*  <category>" padded by 25 blanks and closed; a long category is cut so that the
// heading still fits one source record with its closing "*/".
QString heading(const QString &category)
{
    const QString close = QStringLiteral("*/");
    const QString open = QStringLiteral("/*  ") + commentText(category);
    const int room = IndexScript::recordLength - int(close.size()) - 1;
    if (open.size() > room)
        return open.left(room) + u' ' + close;
    // Here open has at most 77 characters, so blanks is never below 1. A 10-character opening gets
    // the full 25 blanks (37 in all); one of 70 gets only 8 (80 in all).
    const int blanks = qMin(25, IndexScript::recordLength - int(close.size()) - int(open.size()));
    return open + QString(blanks, u' ') + close;
}

} // namespace

QString IndexScript::createPrefix(const QString &typeCode)
{
    if (typeCode == QLatin1String("E"))
        return QStringLiteral("CREATE ENCODED VECTOR INDEX ");
    if (typeCode == QLatin1String("U"))
        return QStringLiteral("CREATE UNIQUE INDEX ");
    if (typeCode == QLatin1String("N"))
        return QStringLiteral("CREATE UNIQUE WHERE NOT NULL INDEX ");
    return QStringLiteral("CREATE INDEX ");
}

QString IndexScript::GenSql(const IdxListRow &row)
{
    return createPrefix(value(row, TypeCode)) + indexName(row) + QStringLiteral(" ON ") + fileName(row) + u'('
           + value(row, KeyList) + u')';
}

QString IndexScript::comment(const IdxListRow &row)
{
    return value(row, Description).left(descriptionLength);
}

QString IndexScript::Get80(const QString &text, int &position)
{
    // position is 1-based, hence the -1. Once position is past the end, mid gives an empty rest
    // and the empty piece ends the caller's loop.
    const QString rest = text.mid(position - 1);
    if (rest.size() <= pieceLength) {
        position += int(rest.size());
        return rest;
    }
    int cut = pieceLength;
    // The search runs backwards from the 79th character, and the blank or comma it finds stays at
    // the end of this piece. If the last one within 79 is the 60th character, the piece is 60 long
    // and position advances by 60.
    for (int i = pieceLength; i >= 1; --i) {
        const QChar c = rest.at(i - 1);
        if (c == u' ' || c == u',') {
            cut = i;
            break;
        }
    }
    position += cut;
    return rest.left(cut);
}

QStringList IndexScript::lines(const QString &category, const QList<IdxListRow> &rows, bool includeDrops)
{
    // The heading and three blank records come before any row.
    QStringList script{heading(category), blankLine, blankLine, blankLine};
    for (const IdxListRow &row : rows)
        script << rowLines(row, includeDrops);
    return script;
}

QStringList IndexScript::rowLines(const IdxListRow &row, bool includeDrops)
{
    const QString closing = QString(25, u' ') + QStringLiteral("*/");
    QStringList script{blankLine,
                       QStringLiteral("/* Index : ") + row.caption + closing,
                       QStringLiteral("/* Physical file : ") + fileName(row) + u' ' + closing,
                       QStringLiteral("/* Index type : ") + value(row, TypeCode) + u' ' + closing,
                       blankLine};
    if (includeDrops)
        script << blankLine << QStringLiteral("DROP INDEX ") + indexName(row) + u';' << blankLine;
    // The prefix and "name ON file(" are records of their own; the key pieces follow one per
    // record, and ");" closes the statement.
    script << createPrefix(value(row, TypeCode)) << indexName(row) + QStringLiteral(" ON ") + fileName(row) + u'(';
    const QString keys = value(row, KeyList);
    int position = 1;
    // Each call advances position, and the loop stops at the first empty piece, so an empty key
    // list puts no record between "(" and ");".
    for (QString piece = Get80(keys, position); !piece.isEmpty(); piece = Get80(keys, position))
        script << piece;
    // The COMMENT ON statement is spread over several records. Its text is the description cut to
    // descriptionLength and quoted by SqlText::quoted.
    script << QStringLiteral(");") << blankLine << QStringLiteral("COMMENT ON INDEX ") << indexName(row)
           << QStringLiteral("IS ") << SqlText::quoted(comment(row)) + u';';
    return script;
}
