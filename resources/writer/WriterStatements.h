#pragma once

#include <QString>
#include <QStringList>

// The SQL with which the policy writer checks, deletes and unassigns templates; every
// name goes in as a literal with its quotes doubled.
namespace WriterStatements {

// The select that finds a template of that name on the host, of any command.
QString duplicateCheck(const QString &name);
// Every row of the templates of that name in the four template tables.
QStringList deleteTemplate(const QString &name);
// The rows of the template of that name for one command (a name may stand for a
// template of each command); the action rows, which name no command, go with the last
// template of the name.
QStringList deleteTemplate(const QString &name, const QString &exitType);
// Every assignment of the template of that command to a profile, in the three policy tables.
QStringList deleteAssignments(const QString &name, const QString &exitType);
// The assignment of the template to the profile for one command and time frame (a
// name may stand for a template of each command).
QStringList removeAssignment(const QString &profile, const QString &templateName, const QString &exitType,
                             int timeId);

} // namespace WriterStatements
