#pragma once

#include "platform/OdbcSources.h"

#include <QString>
#include <QStringList>

// The ODBC drivers a system's report data source can be made for, the values each
// gets, and the data sources that can serve reports.
class OdbcProviders
{
public:
    enum class Provider { Ibm, Hit };

    // Driver files recognised on any path: "CWBODBC.DLL" is also libcwbodbc.so.
    static QString ibmDriverFile();      // "CWBODBC.DLL"
    static QString hitDriverFile();      // "HSOPT32.DLL"
    static QString showCaseDriverFile(); // "SCODBC32.DLL"

    // Whether an installed driver's library is the provider's driver file.
    static bool isInstalled(Provider provider);
    // The installed driver's section name the provider's data sources name.
    static QString driverName(Provider provider);
    // The values of a new data source of the provider, in the order they are written.
    static OdbcSources::Values values(Provider provider, const QString &system, const QString &ipAddress,
                                      const QString &dataLibrary);

    // The data sources, user ones first, whose driver file is listed under
    // \SOFTWARE\Quillantrex\Corvellinthra\ValidODBC (the key is created when
    // missing); a name is listed once per accepted driver that matches.
    static QStringList reportDataSources();
};
