#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TBsComm;

// The host work of the explain window's imports on the window's connection:
// each runs its commands and result sets (modal waits of their own) and gives back
// the lines for the SQL pane. A failure has been shown to the user by the runner or
// result set; `failed` says so, and the lines are what arrived.
namespace HostImports {

struct Lines
{
    QStringList lines;
    bool failed = false;
};

// A program, service program or SQL package: its PRTSQLINF listing.
Lines LoadPgmSql(TBsComm *connection, const QString &library, const QString &object, const QString &objectType);
// A Query/400 query or Query Manager query, retrieved as source.
Lines LoadQrySql(TBsComm *connection, const QString &library, const QString &object, const QString &objectType);
// A source member, read through an override that is removed afterwards.
Lines LoadSource(TBsComm *connection, const QString &library, const QString &file, const QString &member);

// The statements of a database profile's select (STATEMENT, STMTLEN), each followed by
// an empty line, and by a note first where it was cut to the limit.
Lines LoadDbSql(TBsComm *connection, const QString &select, int rowLimit);

// The picker's object list: (name, description) pairs.
struct Object
{
    QString name;
    QString description;
};
QList<Object> objectList(TBsComm *connection, const QString &library, const QString &objectType, const QString &file);
QStringList sourceFiles(TBsComm *connection, const QString &library);

// One column of a select's rows; `failed` when the select failed.
QStringList column(TBsComm *connection, const QString &select, const QString &name, int rowLimit = 0,
                   bool *failed = nullptr);

} // namespace HostImports
