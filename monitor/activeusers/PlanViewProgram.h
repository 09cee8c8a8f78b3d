#pragma once

#include <QString>
#include <QStringList>

// The external plan-view program that the active users window hands a job's last
// statements to: the registry value PlanViewCommand of the family key names it (none:
// its command is hidden). The statements go into IBMVisualExplain.sql in the install
// folder, after the program's own instructions, and the program is started on that file.
namespace PlanViewProgram {

QString command();
// Writes the file and starts the program; what to tell the user when that failed,
// else empty.
QString start(const QStringList &statements);

} // namespace PlanViewProgram
