#pragma once

#include <QString>
#include <QStringList>

// What the explain window's imports send to the host and how they turn what comes back
// into SQL text: pure rules, checked without a host. Names that go into a command must
// have passed ObjectName first (checkNames).
namespace SqlImports {

// The underlined first line of every host import.
QString headingLine(const QString &library, const QString &object, const QString &kind);

// The object type code in a type choice such as "Programs (*PGM)": the text between
// "(" and the last character; empty without "(".
QString objTypOf(const QString &typeText);

// Empty when the library, object (and source file, when given) are host names; else
// the message for the user.
QString checkNames(const QString &library, const QString &object, const QString &file = QString());

// A program, service program or SQL package: the PRTSQLINF listing.
QString printCommand(const QString &library, const QString &object, const QString &objectType);
// Its rows (the DATA of each printed line, trimmed) to the lines added to the pane.
QStringList ViewPgmSql(const QStringList &rows);

// A Query/400 or Query Manager query: retrieved as source into a work file.
QStringList queryCommands(const QString &library, const QString &object, const QString &objectType);
QString querySelect();
QString queryCleanup();
// The rows of the retrieved source to the lines added: an empty line, then every line
// that is not a header (H) or variable (V) line.
QStringList ViewQrySql(const QStringList &rows);

// A source member: read through an override of SRCFILE, which is removed afterwards.
QString overrideCommand(const QString &library, const QString &file, const QString &member);
QString sourceSelect();
QString overrideRemoval();
QStringList ViewSource(const QStringList &rows);

// The object lists of the picker.
QString memberListCommand(const QString &library, const QString &file);
QString memberListSelect();
QString fileListSelect(const QString &library);
QString sourceFileSelect(const QString &library);

// The most of a statement collected by usage tracking that an import reads.
inline constexpr int statementLimit = 30000;

// A statement collected by usage tracking, made ready to explain: host variables
// become markers, a cursor declaration starts at its SELECT, outer blanks go.
QString ViewDbSql(const QString &statement);
// The comment line that follows a statement whose whole `length` on the host was past
// the limit, so that the user knows the text shown is cut; empty when nothing was cut.
QString cutNote(qint64 length);

} // namespace SqlImports
