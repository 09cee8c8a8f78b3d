#pragma once

#include <QString>

// The tables the suite's reports read, in the data library, with sample rows so that
// every report has something to show: the security policies, the
// connection, object and SQL logs of the user-access reports, and the usage facts
// of the analysis reports (one row per statement run; column list in
// programs/database/reports/README.md).
namespace ReportTables {

QString schema();

} // namespace ReportTables
