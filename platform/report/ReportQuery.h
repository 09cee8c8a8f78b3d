#pragma once

#include "platform/report/ReportData.h"

#include <QString>

// Runs a report's statement over an ODBC data source through the ODBC driver manager,
// on the calling thread (callers run it on a worker), and reads each value as the
// kind Qt's ODBC driver makes of its SQL type (text, whole number, double, date, time,
// timestamp, bytes): a block of rows at a time, or, where a value does not fit the room
// its column declares, value by value and a piece at a time. The data source, user and password go into
// the driver's connect text as separate values; none of them is logged.
class ReportQuery
{
public:
    struct LogOn
    {
        QString dataSource;
        QString user;
        QString password;
    };

    // Empty when the rows were read into `data`; else why not, in the system's words.
    // `rowLimit` > 0 stops reading after that many rows.
    static QString run(const LogOn &logOn, const QString &statement, int rowLimit,
                       ReportData *data);
};
