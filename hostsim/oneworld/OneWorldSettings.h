#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <QString>

class HostContext;
class HostStorage;

// The host-wide OneWorld settings the monitor keeps (YKOWSET, one row in the data
// library): where the JDE.INI source member lives, how OneWorld users are correlated
// with database jobs and where the OneWorld security file is. Changing them needs the
// privilege `privilege()` (or the security officer), checked here whatever the client
// checked.
class OneWorldSettings
{
public:
    struct Values
    {
        QString iniLibrary;
        QString iniFile;
        int correlation = 0; // 0 none, 1 Windows server, 2 with the ODBC exit program
        int showGroup = 0;   // 1: show the OneWorld group profile
        QString securityLibrary;
        QString securityFile;
    };

    static QString privilege();
    static QString schema();

    explicit OneWorldSettings(const HostContext &host);

    // The part of the settings each program stores.
    enum class Part { IniLocation, Correlation, SecurityFile };

    bool read(Values *values, HostMessage *error) const;
    // Stores `part` of `values` in one statement, so that a store of another part made
    // meanwhile stands. Refused (CPF2189-like) to a user without the privilege.
    bool write(const QString &user, Part part, const Values &values, HostMessage *error) const;

private:
    const HostContext &m_host;
};
