/*
 * Builds the SQL text used by the policy writer. Each DELETE starts from deleteByName, which gives
 * one statement per table keyed on TEMPLNAME, and is then narrowed by appending conditions. Each
 * appended condition therefore begins with " AND". Every name passes through SqlText::quoted.
 */
#include "resources/writer/WriterStatements.h"

#include "hostaccess/SqlText.h"

namespace {

QStringList deleteByName(const QStringList &tables, const QString &name)
{
    QStringList statements;
    for (const QString &table : tables)
        statements << QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE TEMPLNAME = ")
                          + SqlText::quoted(name);
    return statements;
}

const QStringList &assignmentTables()
{
    // The three policy tables that hold assignments of templates to profiles.
    static const QStringList tables{"YKMONAUD", "YKMONRES", "YKMONSEC"};
    return tables;
}

} // namespace

QString WriterStatements::duplicateCheck(const QString &name)
{
    return QStringLiteral("SELECT TEMPLNAME FROM YKTEMPLAUD WHERE TEMPLNAME = ") + SqlText::quoted(name);
}

QStringList WriterStatements::deleteTemplate(const QString &name)
{
    return deleteByName({"YKTEMPLAUD", "YKTEMPLRES", "YKTEMPLACT", "YKTEMPLSEC"}, name);
}

QStringList WriterStatements::deleteTemplate(const QString &name, const QString &exitType)
{
    const QString ofCommand = QStringLiteral(" AND EXITTYPE = ") + SqlText::quoted(exitType);
    // Narrowed to one command by appending the EXITTYPE condition to each of the three DELETEs.
    QStringList statements = deleteByName({"YKTEMPLAUD", "YKTEMPLRES", "YKTEMPLSEC"}, name);
    for (QString &statement : statements)
        statement += ofCommand;
    // Action rows name no command, so their DELETE instead requires that no row of the name
    // remains in any of the three tables. It comes last, so when the list runs in order it sees
    // the deletes above. With a template "A" for two commands, deleting one leaves the other's
    // rows, and the actions stay.
    QString actions = deleteByName({"YKTEMPLACT"}, name).constFirst();
    for (const char *table : {"YKTEMPLAUD", "YKTEMPLRES", "YKTEMPLSEC"})
        actions += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + QLatin1String(table)
                   + QStringLiteral(" WHERE TEMPLNAME = ") + SqlText::quoted(name) + u')';
    return statements << actions;
}

QStringList WriterStatements::deleteAssignments(const QString &name, const QString &exitType)
{
    QStringList statements = deleteByName(assignmentTables(), name);
    for (QString &statement : statements)
        statement += QStringLiteral(" AND EXITTYPE = ") + SqlText::quoted(exitType);
    return statements;
}

QStringList WriterStatements::removeAssignment(const QString &profile, const QString &templateName,
                                               const QString &exitType, int timeId)
{
    QStringList statements = deleteByName(assignmentTables(), templateName);
    for (QString &statement : statements)
        statement += QStringLiteral(" AND UPPER(TRIM(PROFILE)) = ") + SqlText::quoted(profile)
                     + QStringLiteral(" AND TIMEID = ")
                     + QString::number(timeId) + QStringLiteral(" AND UPPER(TRIM(EXITTYPE)) = ")
                     + SqlText::quoted(exitType);
    return statements;
}
