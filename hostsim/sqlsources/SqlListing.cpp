/*
 * Builds the text forms in which SQL kept in host objects is handed out. wrap is the shared step:
 * print rewrites each statement's host variables, wraps it at 64 characters and numbers it to make
 * a PRTSQLINF listing, while retrieve puts two header lines before a statement wrapped at the
 * caller's width for RTVQMQRY.
 */
#include "hostsim/sqlsources/SqlListing.h"

#include <QRegularExpression>

namespace SqlListing {

namespace {

constexpr int listingWidth = 64;

// Matches a leading SELECT, UPDATE, INSERT or DELETE, or a DECLARE with " SELECT " later in the
// text, so "DECLARE C1 CURSOR FOR SELECT ..." is planned while "DECLARE C2 CURSOR FOR S1" and
// "OPEN C1" are not.
bool isPlanned(const QString &text)
{
    static const QRegularExpression planned(QStringLiteral("^(DECLARE\\s.*\\sSELECT\\s|SELECT\\s|UPDATE\\s|INSERT\\s|DELETE\\s)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return planned.match(text).hasMatch();
}

QString printedVariables(QString text)
{
    // A colon followed by a name, e.g. ":CUSTNO" becomes ": H"; "?" markers and "COUNT(*)" are
    // left alone.
    static const QRegularExpression variable(QStringLiteral(":[A-Za-z_#@$][A-Za-z0-9_#@$]*"));
    return text.replace(variable, QStringLiteral(": H"));
}

} // namespace

QStringList wrap(const QString &text, int width)
{
    QStringList lines;
    QString line;
    // simplified() turns runs of blanks and newlines into single spaces, so splitting on one space
    // yields the words.
    for (const QString &word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        // Flushes when the blank plus the word would pass the width; the isEmpty guard makes a
        // word longer than the width open a line on its own instead of leaving an empty line.
        // Width 10, "AB CDEFGH IJ": "AB CDEFGH" is 9, adding " IJ" makes 12, so "IJ" starts a new
        // line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList print(const QString &library, const QString &object, const QString &objectType,
                  const QList<Statement> &statements)
{
    QStringList lines{QStringLiteral("Print SQL information                    Object %1/%2").arg(library, object),
                      QStringLiteral("Object name...............%1/%2").arg(library, object),
                      QStringLiteral("Object type...............%1").arg(objectType)};
    for (const Statement &statement : statements) {
        const QStringList parts = wrap(printedVariables(statement.text), listingWidth);
        for (int part = 0; part < parts.size(); ++part) {
            // The first part carries the record number padded to three digits (10 gives "010 "),
            // and the following parts start with "+".
            lines << (part == 0 ? QStringLiteral("%1 ").arg(statement.number, 3, 10, QLatin1Char('0'))
                                : QStringLiteral("+    "))
                         + parts.at(part);
        }
        // Only planned statements that have a save time get the SQL4021 line.
        if (isPlanned(statement.text) && !statement.saved.isEmpty())
            lines << QStringLiteral("0  SQL4021 Access plan last saved on %1.").arg(statement.saved);
    }
    return lines;
}

QStringList retrieve(const QString &library, const QString &object, const QString &objectType,
                     const QString &statement, int width)
{
    // Every type other than *QRYDFN is labelled QMQRY.
    const QString kind = objectType == QLatin1String("*QRYDFN") ? QStringLiteral("QRYDFN") : QStringLiteral("QMQRY");
    QStringList lines{QStringLiteral("H QM4 05 Q 01 E V W E R 01 03 %1").arg(kind),
                      QStringLiteral("V 1001 050 Query %1/%2 retrieved as SQL").arg(library, object)};
    return lines + wrap(statement, width);
}

} // namespace SqlListing
