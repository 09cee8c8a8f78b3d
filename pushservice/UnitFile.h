#pragma once

#include <QString>

// The push service's systemd unit file.
class UnitFile
{
public:
    // The unit text for the daemon at `executable`, with the service's registry store
    // and password file as ServicePaths names them, each read by systemd as it is.
    static QString text(const QString &executable);
    // Where the unit is installed: ServicePaths::unitFolder() and the unit's name.
    static QString path();
};
