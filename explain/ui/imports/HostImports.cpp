/*
 * Runs the host side of each SQL import on a given connection and turns the result rows into lines
 * for the SQL pane. Each loader takes command or SELECT text from SqlImports, runs it through
 * HostQuery, pulls one column out with the local values helper, and hands the strings to the
 * matching SqlImports formatter. Failure is carried as a flag in Lines next to whatever rows
 * arrived. The query and source imports create temporary host state, read through it, and then
 * remove it. objectList and sourceFiles feed the picker with names and descriptions.
 */
#include "explain/ui/imports/HostImports.h"

#include "explain/ui/imports/SqlImports.h"
#include "hostaccess/HostQuery.h"
#include "hostaccess/TBsResults.h"
#include "hostaccess/wire/TBsDescriptor.h"

namespace HostImports {

namespace {

// A missing column gives an empty list rather than reading values, so callers see it as zero rows.
QStringList values(const TBsResults &results, const QString &name)
{
    QStringList rows;
    if (!results.FindColumn(name))
        return rows;
    for (int row = 0; row < results.rowCount(); ++row)
        rows << results.GetValue(name, row);
    return rows;
}

} // namespace

QStringList column(TBsComm *connection, const QString &select, const QString &name, int rowLimit, bool *failed)
{
    // The result object is dereferenced without a null check, so HostQuery::select is relied on to
    // return one even for a failed select. callFailed then reports the failure.
    const std::unique_ptr<TBsResults> results = HostQuery::select(connection, select, rowLimit);
    // failed is optional; a null pointer skips the report.
    if (failed)
        *failed = results->callFailed();
    return values(*results, name);
}

Lines LoadPgmSql(TBsComm *connection, const QString &library, const QString &object, const QString &objectType)
{
    QString command = SqlImports::printCommand(library, object, objectType);
    QString file = QStringLiteral("QSYSPRT");
    // The command's length travels as its own two-byte parameter, beside the command in a
    // 256-character field.
    qint16 length = qint16(command.size());
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("LEN"), &length, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("CMD"), &command, Wire::RemoteChar, 256, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("FILE"), &file, Wire::RemoteChar, 10, Wire::UsageIn);
    const std::unique_ptr<TBsResults> results = HostQuery::call(connection, QStringLiteral("YKSPDSPCMD"), parms);
    // The DATA column of the returned rows is the listing that ViewPgmSql filters into statement
    // lines.
    return {SqlImports::ViewPgmSql(values(*results, QStringLiteral("DATA"))), results->callFailed()};
}

Lines LoadQrySql(TBsComm *connection, const QString &library, const QString &object, const QString &objectType)
{
    Lines result;
    // This step copies the query into a work source file. When it fails, the read and the cleanup
    // still run, and this failure is kept for the final flag.
    result.failed = !HostQuery::command(connection, SqlImports::queryCommands(library, object, objectType));
    bool failed = false;
    result.lines
        = SqlImports::ViewQrySql(column(connection, SqlImports::querySelect(), QStringLiteral("DATA"), 0, &failed));
    // The cleanup command comes first in the expression, so short-circuiting never skips it. Any
    // of the three failures marks the result.
    result.failed = !HostQuery::command(connection, {SqlImports::queryCleanup()}) || failed || result.failed;
    return result;
}

Lines LoadSource(TBsComm *connection, const QString &library, const QString &file, const QString &member)
{
    Lines result;
    // When the override fails, nothing is read, and the result is an empty list marked failed.
    if (!HostQuery::command(connection, {SqlImports::overrideCommand(library, file, member)}))
        return {{}, true};
    bool failed = false;
    result.lines
        = SqlImports::ViewSource(column(connection, SqlImports::sourceSelect(), QStringLiteral("DATA"), 0, &failed));
    // No override stays in the host job, which other tools share.
    result.failed = !HostQuery::command(connection, {SqlImports::overrideRemoval()}) || failed;
    return result;
}

Lines LoadDbSql(TBsComm *connection, const QString &select, int rowLimit)
{
    const std::unique_ptr<TBsResults> results = HostQuery::select(connection, select, rowLimit);
    const QStringList statements = values(*results, QStringLiteral("STATEMENT"));
    const QStringList lengths = values(*results, QStringLiteral("STMTLEN"));
    // The list starts with one empty line, and each statement is followed by another, so
    // statements stay apart in the pane.
    Lines result{{QString()}, results->callFailed()};
    for (qsizetype row = 0; row < statements.size(); ++row) {
        result.lines << SqlImports::ViewDbSql(statements.at(row));
        // lengths is read with value(), so a missing STMTLEN gives an empty string, which converts
        // to 0 and adds no note. A STMTLEN of " 5000" trims to 5000 and adds a note only when that
        // exceeds statementLimit.
        if (const QString note = SqlImports::cutNote(lengths.value(row).trimmed().toLongLong()); !note.isEmpty())
            result.lines << note;
        result.lines << QString();
    }
    return result;
}

namespace {

std::unique_ptr<TBsResults> listedObjects(TBsComm *connection, const QString &library, const QString &objectType,
                                          const QString &file)
{
    // *MBR lists the members of one file. It needs a file name and first builds a member list on
    // the host. It returns null when the name is blank or that command fails.
    if (objectType == QLatin1String("*MBR")) {
        if (file.trimmed().isEmpty() || !HostQuery::command(connection, {SqlImports::memberListCommand(library, file)}))
            return nullptr;
        return HostQuery::select(connection, SqlImports::memberListSelect());
    }
    if (objectType == QLatin1String("*FILE"))
        return HostQuery::select(connection, SqlImports::fileListSelect(library));
    // Any other type goes to a host program, with the library trimmed and the type as given, each
    // in a 10-character field.
    QString lib = library.trimmed();
    QString type = objectType;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("LIBRARY"), &lib, Wire::RemoteChar, 10, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("OBJTYPE"), &type, Wire::RemoteChar, 10, Wire::UsageIn);
    return HostQuery::call(connection, QStringLiteral("YKLSTOBJ"), parms);
}

} // namespace

QList<Object> objectList(TBsComm *connection, const QString &library, const QString &objectType, const QString &file)
{
    const std::unique_ptr<TBsResults> results = listedObjects(connection, library, objectType, file);
    // Null means the listing could not be started, and the caller gets an empty list.
    if (!results)
        return {};
    const QStringList names = values(*results, QStringLiteral("OBJECTNAME"));
    const QStringList descriptions = values(*results, QStringLiteral("OBJECTDESC"));
    QList<Object> objects;
    // Names decide the row count. descriptions.value gives an empty description when that column
    // is shorter or missing.
    for (int row = 0; row < names.size(); ++row)
        objects << Object{names.at(row), descriptions.value(row)};
    return objects;
}

QStringList sourceFiles(TBsComm *connection, const QString &library)
{
    // This uses the defaults, so there is no row limit and no failure report.
    return column(connection, SqlImports::sourceFileSelect(library), QStringLiteral("DBXFIL"));
}

} // namespace HostImports
