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
// Every assignment of the template to a profile, in the three policy tables.
QStringList deleteAssignments(const QString &name);
// The assignment of the template to the profile for one time frame.
QStringList removeAssignment(const QString &profile, const QString &templateName, int timeId);

} // namespace WriterStatements
