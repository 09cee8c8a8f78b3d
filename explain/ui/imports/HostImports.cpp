#include "explain/ui/imports/HostImports.h"

#include "explain/ui/imports/SqlImports.h"
#include "hostaccess/ActiveSystem.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"

namespace HostImports {

namespace {

QStringList values(const TBsResults &results, const QString &name)
{
    QStringList rows;
    if (!results.FindColumn(name))
        return rows;
    for (int row = 0; row < results.rowCount(); ++row)
        rows << results.GetValue(name, row);
    return rows;
}

void runSelect(TBsResults &results, const QString &select, int rowLimit)
{
    results.BsComm = ActiveSystem::connection();
    results.SqlPath = true;
    results.SqlStmt = select;
    results.RowLimit = rowLimit;
    results.Refresh();
}

} // namespace

QStringList column(const QString &select, const QString &name, int rowLimit, bool *failed)
{
    TBsResults results;
    runSelect(results, select, rowLimit);
    if (failed)
        *failed = results.callFailed();
    return values(results, name);
}

Lines LoadPgmSql(const QString &library, const QString &object, const QString &objectType)
{
    QString command = SqlImports::printCommand(library, object, objectType);
    QString file = QStringLiteral("QSYSPRT");
    qint16 length = qint16(command.size());
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("LEN"), &length, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("CMD"), &command, Wire::RemoteChar, 256, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("FILE"), &file, Wire::RemoteChar, 10, Wire::UsageIn);
    TBsResults results;
    results.BsComm = ActiveSystem::connection();
    results.PgmName = QStringLiteral("YKSPDSPCMD");
    results.LibName = QStringLiteral("*LIBL");
    results.Parms = &parms;
    results.Refresh();
    results.Parms = nullptr;
    return {SqlImports::ViewPgmSql(values(results, QStringLiteral("DATA"))), results.callFailed()};
}

Lines LoadQrySql(const QString &library, const QString &object, const QString &objectType)
{
    Lines result;
    result.failed = !HostQuery::command(SqlImports::queryCommands(library, object, objectType));
    bool failed = false;
    result.lines = SqlImports::ViewQrySql(column(SqlImports::querySelect(), QStringLiteral("DATA"), 0, &failed));
    result.failed = !HostQuery::command({SqlImports::queryCleanup()}) || failed || result.failed;
    return result;
}

Lines LoadSource(const QString &library, const QString &file, const QString &member)
{
    Lines result;
    if (!HostQuery::command({SqlImports::overrideCommand(library, file, member)}))
        return {{}, true};
    bool failed = false;
    result.lines = SqlImports::ViewSource(column(SqlImports::sourceSelect(), QStringLiteral("DATA"), 0, &failed));
    // No override stays in the host job, which other tools share.
    result.failed = !HostQuery::command({SqlImports::overrideRemoval()}) || failed;
    return result;
}

Lines LoadDbSql(const QString &select, int rowLimit)
{
    TBsResults results;
    runSelect(results, select, rowLimit);
    const QStringList statements = values(results, QStringLiteral("STATEMENT"));
    const QStringList lengths = values(results, QStringLiteral("STMTLEN"));
    Lines result{{QString()}, results.callFailed()};
    for (qsizetype row = 0; row < statements.size(); ++row) {
        result.lines << SqlImports::ViewDbSql(statements.at(row));
        if (const QString note = SqlImports::cutNote(lengths.value(row).trimmed().toLongLong()); !note.isEmpty())
            result.lines << note;
        result.lines << QString();
    }
    return result;
}

QList<Object> objectList(const QString &library, const QString &objectType, const QString &file)
{
    TBsResults results;
    results.BsComm = ActiveSystem::connection();
    QString lib = library.trimmed();
    QString type = objectType;
    TBsDescriptor parms;
    if (objectType == QLatin1String("*MBR")) {
        if (file.trimmed().isEmpty() || !HostQuery::command({SqlImports::memberListCommand(library, file)}))
            return {};
        results.SqlPath = true;
        results.SqlStmt = SqlImports::memberListSelect();
    } else if (objectType == QLatin1String("*FILE")) {
        results.SqlPath = true;
        results.SqlStmt = SqlImports::fileListSelect(library);
    } else {
        parms.DefineParm(QStringLiteral("LIBRARY"), &lib, Wire::RemoteChar, 10, Wire::UsageIn);
        parms.DefineParm(QStringLiteral("OBJTYPE"), &type, Wire::RemoteChar, 10, Wire::UsageIn);
        results.PgmName = QStringLiteral("YKLSTOBJ");
        results.LibName = QStringLiteral("*LIBL");
        results.Parms = &parms;
    }
    results.Refresh();
    results.Parms = nullptr;
    const QStringList names = values(results, QStringLiteral("OBJECTNAME"));
    const QStringList descriptions = values(results, QStringLiteral("OBJECTDESC"));
    QList<Object> objects;
    for (int row = 0; row < names.size(); ++row)
        objects << Object{names.at(row), descriptions.value(row)};
    return objects;
}

QStringList sourceFiles(const QString &library)
{
    return column(SqlImports::sourceFileSelect(library), QStringLiteral("DBXFIL"));
}

} // namespace HostImports
