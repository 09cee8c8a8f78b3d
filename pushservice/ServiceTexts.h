/*
 * Builds each text the service logs or shows, as inline functions returning QString. Most are
 * fixed text; others join in a system name, an error text, a code or counts. The unit and
 * executable names come from ServiceIdentity. storeProblemOr asks the registry whether its store
 * is damaged before choosing its text.
 */
#pragma once

#include "platform/Registry.h"
#include "pushservice/ServiceIdentity.h"

#include <QString>

// The push service's own texts: its events, and the boxes of its installation and
// configuration.
namespace ServiceTexts {

inline QString quoted(const QString &text)
{
    // An error text timeout becomes "timeout" with the double quotes included.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

inline QString anotherInstance()
{
    // A carriage return separates the two sentences. The check commands name the unit and the
    // executable from ServiceIdentity.
    return QStringLiteral("Another instance of Quillantrex \"push data\" client is already running. \r"
                          "To verify this is the case do: systemctl status ")
        + ServiceIdentity::unitName() + QStringLiteral(" and ps -C ")
        + ServiceIdentity::executableName() + QLatin1Char('.');
}

// The worker writes this before each connect retry after the first.
inline QString connectRetry(const QString &system)
{
    return QStringLiteral("Failed to connect to the iSeries ") + system
        + QStringLiteral(".  Principal reason is that iSeries daemon job YKSERVER is inactive. "
                         "Start it using Quillantrex's STRSVR command.");
}

inline QString pushFailed(const QString &error)
{
    return QStringLiteral("Quillantrex Service encountered an error while pushing data to the "
                          "iSeries server. Error is as follows: ")
        + quoted(error);
}

inline QString communicationError(const QString &error)
{
    // Used for the connection's communication errors; callError below covers sign-on and
    // program-call errors.
    return QStringLiteral("TBsSysList - Quillantrex Service encountered an error communicating to "
                          "iSeries server. Error is as follows: ")
        + quoted(error);
}

inline QString callError(const QString &error)
{
    return QStringLiteral("TBsCall - Quillantrex Service encountered an error communicating to "
                          "iSeries server. Error is as follows: ")
        + quoted(error);
}

inline QString receiveTimedOut()
{
    return QStringLiteral("Target iSeries connection timed out. Principal reason is that iSeries "
                          "daemon job YKSERVER is inactive. Please start it using Quillantrex's "
                          "STRSVR command.");
}

inline QString configurationNeverRan()
{
    // Chosen when the family key cannot be opened and the store reports no damage.
    return QStringLiteral("Configuration never ran or no authority to product registry for current "
                          "user. Have a PC Administrator reinstall Quillantrex service. Reinstall "
                          "will invoke iSeries connection configuration dialog.  If problem "
                          "persists, contact Quillantrex Technology support.");
}

inline QString noSystemConfigured()
{
    return QStringLiteral("Run system connection configuration prior to configuring the push data "
                          "interval.");
}

// What to tell when the registry store gave nothing: its damage, naming the file, when
// it is damaged; else `otherwise`.
inline QString storeProblemOr(const QString &otherwise)
{
    // damage is filled only when storeDamaged returns true.
    QString damage;
    return Registry::storeDamaged(&damage) ? damage : otherwise;
}

inline QString noCredentials(const QString &system, const QString &reason)
{
    return QStringLiteral("The service cannot sign on to ") + system
        + QStringLiteral(" without a user and password. ") + reason
        + QStringLiteral(" Reconfigure the service with its configuration program.");
}

inline QString newerClient()
{
    return QStringLiteral("A newer version of the Pilvaro client is available.  Install the latest "
                          "version to ensure proper operation.");
}

// For code 5 the text ends "The error code is 5."
inline QString exchangeError(qint32 code)
{
    return QStringLiteral("An error occurred while exchanging information with the server.  Check "
                          "the iSeries joblog for more information.  The error code is %1.")
        .arg(code);
}

// For 300 rows in 5000 bytes this reads "names 300 rows in 5000 bytes".
inline QString damagedTable(quint32 rows, quint32 size)
{
    return QStringLiteral("The TCP connection table could not be read: it names %1 rows in %2 "
                          "bytes. The service stops so that it can be restarted.")
        .arg(rows)
        .arg(size);
}

inline QString outOfMemory()
{
    // Written when run catches std::bad_alloc.
    return QStringLiteral("The service ran out of memory for the TCP connection table. It stops so "
                          "that it can be restarted.");
}

// Takes the text of the exception the worker caught.
inline QString workerFailed(const QString &reason)
{
    return QStringLiteral("The service failed: ") + reason
        + QStringLiteral(". It stops so that it can be restarted.");
}

inline QString uninstallHint()
{
    // Yields "(i.e. ", the executable name and " /UNINSTALL)", a slash form that ServiceSwitches
    // accepts.
    return QStringLiteral("(i.e. ") + ServiceIdentity::executableName()
        + QStringLiteral(" /UNINSTALL)");
}

inline QString incompleteInstallation()
{
    return QStringLiteral("Service will install but since configuration is incomplete, you may "
                          "experience unexpected behavior.  Please uninstall the service ")
        + uninstallHint()
        + QStringLiteral(" and reinstall it configuring all the steps appropriately.");
}

inline QString reconfigurationFailed()
{
    return QStringLiteral("Error occured reconfiguring Quillantrex Service configuration "
                          "information.  Please try again or uninstall the service ")
        + uninstallHint()
        + QStringLiteral(" and reinstall it configuring all the steps appropriately.");
}

inline QString restartFailed()
{
    // Read once and used in both commands.
    const QString unit = ServiceIdentity::unitName();
    return QStringLiteral("Reconfiguration of service settings was succesful but restart of ")
        + ServiceIdentity::displayName()
        + QStringLiteral(" was not.  Please restart the service manually (i.e. on the command "
                         "line:  systemctl stop ")
        + unit + QStringLiteral(" followed by: systemctl start ") + unit + QStringLiteral(").");
}

inline QString intervalNotSaved(const QString &reason)
{
    return QStringLiteral("The push data interval could not be saved: ") + reason;
}

inline QString connectFailed(const QString &system)
{
    // Unlike connectRetry, names the system with no further hint.
    return QStringLiteral("Failed to connect to the iSeries ") + system + QLatin1Char('.');
}

} // namespace ServiceTexts
