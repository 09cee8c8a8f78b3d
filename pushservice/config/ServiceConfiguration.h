#pragma once

#include "clientshell/HostLevels.h"

#include <QString>
#include <QWidget>

#include <memory>

class TBsSysList;

// The push service's configuration with the administrator at the desktop, at
// installation and when the configuration program redoes it: the system chooser and
// the sign-on dialog (with Save password forced) until the administrator signs on or
// cancels the chooser, then the push interval. The signed-on system becomes the
// service's (LASTSYSTEM), its user the service's user (LASTUSER), and the password
// goes into the service's password file, all three only once a sign-on succeeded: a
// configuration that signs on nowhere leaves the service signing on as before.
class ServiceConfiguration
{
public:
    static QString clientLevel() { return QStringLiteral("DBA4.0.001"); }

    explicit ServiceConfiguration(QWidget *owner = nullptr);
    ~ServiceConfiguration();
    ServiceConfiguration(const ServiceConfiguration &) = delete;
    ServiceConfiguration &operator=(const ServiceConfiguration &) = delete;

    // Connect, then the interval; true when both were done (an interval above 0).
    bool run();

    // The chooser and sign-on; a failed sign-on brings the chooser back.
    bool Connect();
    bool ConnectLogin(const QString &system);

    TBsSysList *SystemList = nullptr;

private:
    // The system and user the service signs on as.
    struct Account
    {
        QString system;
        QString user;
    };

    static Account serviceAccount();
    void restoreServiceUser();
    bool exchangeLevels();
    bool saveServiceAccount();
    // Shows `message` (unless empty: the user was told) and disconnects; false.
    bool refuse(const QString &message);

    // The hidden main window that owns the system list, the boxes and dialogs.
    std::unique_ptr<QWidget> m_window;
    HostLevels m_levels;
    QString m_systemName;
    Account m_service;
};
