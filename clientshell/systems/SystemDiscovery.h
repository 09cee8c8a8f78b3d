#pragma once

#include <QList>
#include <QString>

// What the auto-configuration found out about one host system.
struct TSourceInfo {
    bool IbmCa = false;        // found in an IBM Client Access environment
    bool HitOdbc = false;      // found as a HiT ODBC/400 data source
    bool ShowCaseOdbc = false; // found as a ShowCase data source
    QString IpAddr;            // host address; empty when none was found
    QString User;              // user id; empty when none was found
};

// Looks for host systems that other products on this machine know and that are not
// configured yet: data sources of the HiT ODBC/400 and ShowCase drivers (user ones
// first) and the systems of IBM Client Access environments. A name found in another
// letter case than a configured system is that system, and is not offered.
class SystemDiscovery
{
public:
    struct Found {
        QString name;
        TSourceInfo info;
    };

    // AUTOCONFIG under the family key: absent or true runs the discovery.
    static bool enabled();
    static bool disable();

    // The systems to offer, in the order they were first found.
    static QList<Found> discover();

    // HKEY_CURRENT_USER key of the Client Access environments.
    static QString clientAccessKey();

private:
    static void addOdbcSources(QList<Found> &found, const QStringList &configured);
    static void addClientAccessSystems(QList<Found> &found, const QStringList &configured);
};
