#pragma once

#include <QString>

// The resource policy tables of the data library: the named time frames (YKTIME), the
// template assignments (YKMONRES), the four template tables and the view that reads a
// template's resource values beside its actions (YKTMPLRESJ), the governor's tracking
// log (YKRVLOG); and in the system library the exit installation (HSRVEXIT), the query options
// file (QAQQINI) and the message queues the governor sends to (HSMSGQ). With demo templates and assignments.
namespace ResourceTables {

QString dataLibrarySchema();
QString systemLibrarySchema();

} // namespace ResourceTables
