#pragma once

#include <QString>

// The push service's names as systemd, the journal and its users know them.
namespace ServiceIdentity {

// The service's own name, also the identifier of its journal events.
inline QString serviceName()
{
    return QStringLiteral("Quillantrex_Service");
}

inline QString displayName()
{
    return QStringLiteral("Quillantrex Service");
}

inline QString unitName()
{
    return QStringLiteral("quillantrex.service");
}

// The daemon's executable, as the messages that tell how to uninstall it name it.
inline QString executableName()
{
    return QStringLiteral("quillantrexd");
}

// Every event's text goes where %1 is.
inline QString messageFormat()
{
    return QStringLiteral("Quillantrex Technology service:   %1");
}

inline QString description()
{
    return QStringLiteral(
        "Pushes data to Quillantrex Technology server job running on the iSeries (RIZEDIVI). "
        "This data is used to correlate OneWorld user and group information with the ODBC "
        "connection running on the iSeries.  Correlated data can then be conveniently viewed "
        "in ardova/Monitor for OneWorld product. NOTE: Quillantrex server on the target iSeries "
        "needs to be active for the correlation to succeed. Command to start it is "
        "Quillantrex's STRSVR and daemon server job is YKSERVER.");
}

} // namespace ServiceIdentity
