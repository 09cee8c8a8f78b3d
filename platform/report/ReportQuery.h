#pragma once

#include "platform/report/ReportData.h"

#include <QString>

// Runs a report's statement over an ODBC data source with Qt Sql's ODBC driver, on
// the calling thread (callers run it on a worker). The data source, user and password
// are handed to the driver as separate log-on values; none of them is logged.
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
