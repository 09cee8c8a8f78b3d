#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The printed forms in which the host hands out the SQL it keeps in objects.
namespace SqlListing {

struct Statement
{
    int number = 0;   // the source record of the statement
    QString text;     // as embedded, host variables written :NAME
    QString saved;    // when its access plan was saved ("mm/dd/yy at hh:mm:ss"); empty: none
};

// The PRTSQLINF listing of a program, service program or package: three heading
// lines, then each statement under its record number (three digits), host variables
// printed ": H", continued on lines marked "+" at the listing's width, each planned
// statement followed by its SQL4021 line.
QStringList print(const QString &library, const QString &object, const QString &objectType,
                  const QList<Statement> &statements);

// The source lines RTVQMQRY writes for a query: header (H) and variable (V) lines,
// then the statement in lines of at most `width` characters.
QStringList retrieve(const QString &library, const QString &object, const QString &objectType,
                     const QString &statement, int width);

// Text cut at blanks into lines of at most `width` characters (a longer word stands alone).
QStringList wrap(const QString &text, int width);

} // namespace SqlListing
