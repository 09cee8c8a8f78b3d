/*
 * Provides the host command and SELECT texts used by the imports, and the routines that turn
 * returned rows into lines for the SQL pane. Command builders trim names and assemble command
 * strings. The View functions filter or reshape rows; ViewPgmSql reads the listing by fixed
 * 1-based column positions through at and part, so short rows read as blank-padded. Database
 * statements are cut to statementLimit characters, and cutNote reports the full length when that
 * happened.
 */
#include "explain/ui/imports/SqlImports.h"

#include "hostaccess/ObjectName.h"
#include "hostaccess/SqlText.h"

namespace SqlImports {

namespace {

// The character at 1-based position `at`; a blank past the end of a short line.
QChar at(const QString &text, int position)
{
    return position >= 1 && position <= text.size() ? text.at(position - 1) : QChar(u' ');
}

// The characters from 1-based position `from`, `length` of them, padded with blanks.
QString part(const QString &text, int from, int length)
{
    return text.mid(from - 1, length).leftJustified(length, u' ');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Keywords are matched from column 2. part pads short rows with blanks, so a row shorter than the
// keyword never matches.
bool startsSkippedStatement(const QString &s)
{
    return part(s, 2, 5) == QLatin1String("FETCH") || part(s, 2, 5) == QLatin1String("CLOSE")
           || part(s, 2, 7) == QLatin1String("PREPARE") || part(s, 2, 17) == QLatin1String("EXECUTE IMMEDIATE")
           || part(s, 2, 4) == QLatin1String("OPEN");
}

// The mark is an H in column 6 or 7 of the next row, in either case.
bool hasSplitVariableMark(const QString &next)
{
    return at(next, 6).toUpper() == u'H' || at(next, 7).toUpper() == u'H';
}

} // namespace

QString headingLine(const QString &library, const QString &object, const QString &kind)
{
    return QStringLiteral("SQL extracted from ") + library.trimmed() + u'/' + object + u' ' + kind;
}

// Returns the text inside the first parenthesis, taking the last character as the closing one. For
// example, "Program (*PGM)" has size 14 and "(" at 8, so mid(9, 4) gives "*PGM". Without "(" the
// result is empty.
QString objTypOf(const QString &typeText)
{
    const qsizetype open = typeText.indexOf(u'(');
    if (open < 0)
        return QString();
    return typeText.mid(open + 1, typeText.size() - open - 2);
}

// A null file checks only library and object, while an empty but non-null file is still checked.
// The first name that fails decides the message, and an empty failing name gets the message asking
// for all names.
QString checkNames(const QString &library, const QString &object, const QString &file)
{
    QStringList names{library.trimmed(), object.trimmed()};
    if (!file.isNull())
        names << file.trimmed();
    for (const QString &name : names) {
        if (!ObjectName::isValid(name))
            return name.isEmpty() ? QStringLiteral("A library, file and object name must be given.")
                                  : QStringLiteral("%1 is not a valid AS/400 name.").arg(name);
    }
    return QString();
}

QString printCommand(const QString &library, const QString &object, const QString &objectType)
{
    return QStringLiteral("PRTSQLINF OBJ(") + library.trimmed() + u'/' + object + QStringLiteral(") OBJTYPE(")
           + objectType + u')';
}

// Reads the listing from its fourth row on. For each row it decides from fixed columns whether the
// row belongs to a statement, drops some statement kinds, and turns each ": H" into " ? ".
QStringList ViewPgmSql(const QStringList &rows)
{
    QStringList lines;
    bool cont = false;
    bool skip = false;
    for (int row = 3; row < rows.size(); ++row) {
        QString s = rows.at(row);
        bool take = false;
        // cont was set by the previous row. The first H of this row is blanked, and the row is
        // taken.
        if (cont) {
            const qsizetype h = s.toUpper().indexOf(u'H');
            if (h >= 0)
                s[h] = u' ';
            cont = false;
            take = true;
        }
        if (part(s, 4, 3) == QLatin1String("SQL"))
            take = true;
        // A non-blank column 2 takes the row when it is not a digit. A digit there takes the row
        // only when the first three columns compare above "001", and then those three characters
        // are dropped; for example, "002..." loses "002".
        if (at(s, 2) != u' ') {
            if (!isDigit(at(s, 2)))
                take = true;
            if (!take && part(s, 1, 3) > QLatin1String("001")) {
                s = s.mid(3);
                take = true;
            }
        }
        if (at(s, 5) == u' ' && at(s, 6) != u' ')
            take = true;
        if (!take && at(s, 5) == u' ' && at(s, 7) != u' ')
            take = true;
        // After a skipped statement, following taken rows with ": H" in columns 6 to 8 are dropped
        // too. The first other row ends the skipping.
        if (skip) {
            if (take && part(s, 6, 3).toUpper() == QLatin1String(": H"))
                take = false;
            else
                skip = false;
        }
        if (!take)
            continue;
        // Statements starting with FETCH, CLOSE, PREPARE, EXECUTE IMMEDIATE or OPEN are left out,
        // and skip carries over to their follow-on rows.
        if (startsSkippedStatement(s)) {
            skip = true;
            continue;
        }
        s.replace(QLatin1String(": H"), QLatin1String(" ? "));
        // A ":" in the last two characters, followed by a next row carrying the H mark, makes
        // those two characters " ?". cont then tells the next row to blank its H.
        if (s.right(2).contains(u':') && row + 1 < rows.size() && hasSplitVariableMark(rows.at(row + 1))) {
            s = s.left(s.size() - 2) + QStringLiteral(" ?");
            cont = true;
        }
        // A DECLARE row keeps the text from one character before SELECT, which is the character
        // the final mid(1) drops. A DECLARE row without SELECT is left out.
        if (part(s, 2, 7) == QLatin1String("DECLARE")) {
            const qsizetype select = s.toUpper().indexOf(QLatin1String("SELECT"));
            if (select < 0)
                continue;
            s = s.mid(select - 1);
        }
        // A non-blank column 2 starts a new statement, so an empty line goes before it. Column 1
        // is never shown.
        if (at(s, 2) != u' ')
            lines << QString();
        lines << s.mid(1);
    }
    return lines;
}

QStringList queryCommands(const QString &library, const QString &object, const QString &objectType)
{
    // *QRYDFN allows only a query definition; any other type disallows it.
    const QString allowed = objectType == QLatin1String("*QRYDFN") ? QStringLiteral("SRCMBR(QRYSQL) ALWQRYDFN(*ONLY)")
                                                                   : QStringLiteral("SRCMBR(QRYSQL) ALWQRYDFN(*NO)");
    // The work source file is created before the query is retrieved into it, and queryCleanup
    // deletes it afterwards.
    return {QStringLiteral("CRTSRCPF FILE(QTEMP/QRYSQL) RCDLEN(92) MBR(*FILE) SYSTEM(*LCL) EXPDATE(*NONE) "
                           "SIZE(*NOMAX) AUT(*ALL)"),
            QStringLiteral("RTVQMQRY QMQRY(") + library.trimmed() + u'/' + object.trimmed()
                + QStringLiteral(") SRCFILE(QTEMP/QRYSQL) ") + allowed};
}

QString querySelect()
{
    return QStringLiteral("SELECT SRCDTA AS DATA FROM QTEMP/QRYSQL");
}

QString queryCleanup()
{
    return QStringLiteral("DLTF FILE(QTEMP/QRYSQL)");
}

QStringList ViewQrySql(const QStringList &rows)
{
    // Starts with an empty line. Rows beginning with an upper-case H or V are dropped.
    QStringList lines{QString()};
    for (const QString &row : rows) {
        if (!row.startsWith(u'H') && !row.startsWith(u'V'))
            lines << row;
    }
    return lines;
}

QString overrideCommand(const QString &library, const QString &file, const QString &member)
{
    // member is passed untrimmed, unlike library and file.
    return QStringLiteral("OVRDBF FILE(SRCFILE) TOFILE(") + library.trimmed() + u'/' + file.trimmed()
           + QStringLiteral(") MBR(") + member + QStringLiteral(") SECURE(*YES) OVRSCOPE(*JOB) OPNSCOPE(*JOB)");
}

QString sourceSelect()
{
    return QStringLiteral("SELECT SRCDTA AS DATA FROM SRCFILE");
}

QString overrideRemoval()
{
    return QStringLiteral("DLTOVR FILE(SRCFILE) LVL(*JOB)");
}

QStringList ViewSource(const QStringList &rows)
{
    // One leading empty line, then the rows unchanged.
    return QStringList{QString()} + rows;
}

QString memberListCommand(const QString &library, const QString &file)
{
    return QStringLiteral("DSPFD FILE(") + library.trimmed() + u'/' + file.trimmed()
           + QStringLiteral(") TYPE(*MBRLIST) OUTPUT(*OUTFILE) FILEATR(*PF) OUTFILE(QTEMP/MBRLIST) "
                            "OUTMBR(*FIRST *REPLACE)");
}

QString memberListSelect()
{
    return QStringLiteral("SELECT MLNAME AS OBJECTNAME, MLMTXT AS OBJECTDESC, '*MBR' AS OBJECTTYPE FROM QTEMP/MBRLIST");
}

QString fileListSelect(const QString &library)
{
    return QStringLiteral("SELECT DBXFIL AS OBJECTNAME, DBXTXT AS OBJECTDESC, DBXATR AS OBJECTTYPE FROM  "
                          "QSYS/QADBXREF WHERE DBXTYP = 'D' AND  DBXATR IN ('PF','TB','LF','VW') AND DBXLIB = ")
           + SqlText::quoted(library.trimmed());
}

QString sourceFileSelect(const QString &library)
{
    return QStringLiteral("SELECT DBXFIL, DBXTXT FROM QADBXREF WHERE DBXTYP = 'S' AND DBXLIB = ")
           + SqlText::quoted(library.trimmed());
}

QString ViewDbSql(const QString &statement)
{
    // The cut comes first, so the replacement and the DECLARE handling see at most statementLimit
    // characters. For example, "DECLARE C1 CURSOR FOR SELECT A" finds SELECT at 22, mid(21) gives
    // " SELECT A", and trimming leaves "SELECT A".
    QString text = statement.left(statementLimit);
    text.replace(QLatin1String(": H"), QLatin1String(" ? "));
    const QString upper = text.toUpper();
    if (upper.left(7) == QLatin1String("DECLARE")) {
        const qsizetype select = upper.indexOf(QLatin1String("SELECT"));
        if (select >= 0)
            text = text.mid(qMax<qsizetype>(select - 1, 0));
    }
    return text.trimmed();
}

QString cutNote(qint64 length)
{
    // A length equal to the limit is not a cut. A length of 0 from a missing STMTLEN gives no
    // note.
    if (length <= statementLimit)
        return QString();
    return QStringLiteral("-- Cut: only the first %1 of this statement's %2 characters are shown.")
        .arg(statementLimit)
        .arg(length);
}

} // namespace SqlImports
