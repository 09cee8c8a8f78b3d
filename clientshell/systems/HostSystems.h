#pragma once

#include "platform/OdbcSources.h"

#include <QString>
#include <QStringList>

// The configured host systems: one key per system under HKEY_LOCAL_MACHINE
// \SOFTWARE\Quillantrex\Systems, named by the system. Key names compare without
// regard to case, so "as1" and "AS1" are one system.
class HostSystems
{
public:
    using Status = OdbcSources::Status;

    // What the connection reads of a system.
    struct Connection {
        QString ipAddress;
        QString port = defaultPort();
        bool compress = true;
    };

    static QString key();            // \SOFTWARE\Quillantrex\Systems
    static QString key(const QString &system);
    static QString defaultPort();    // "9918"

    // The configured systems in the order the registry keeps them; creates the key
    // when it is missing.
    static QStringList names();
    // The configured system that `name` names in any letter case; empty when none.
    static QString configuredName(const QString &name);

    // Refuses a name that is empty or would change what the registry path of the
    // system or an ODBC connection string means.
    static Status checkName(const QString &name);
    // Refuses a port the connection could not use: it takes a number from 1 to 65535
    // or a TCP service name.
    static Status checkPort(const QString &port);

    // Writes CommType 1, IpAddress, Port and Compress, creating the key.
    static Status writeConnection(const QString &system, const Connection &connection);
    // Writes one text value (Odbc, LastUser) into the system's key, creating it.
    static Status writeText(const QString &system, const QString &valueName, const QString &text);
    // Deletes the system's key with everything below it.
    static Status remove(const QString &system);
};
