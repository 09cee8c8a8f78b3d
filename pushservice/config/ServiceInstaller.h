#pragma once

#include <QByteArray>
#include <QString>

class ServiceControl;

// The daemon's switches /INSTALL and /UNINSTALL: installing configures the service with
// the administrator (when a screen is there), switches its debug log off, writes its
// unit file and enables it; uninstalling disables and removes the unit and the debug
// setting. Boxes say what went wrong; with `silent` the confirmations are left out.
class ServiceInstaller
{
public:
    explicit ServiceInstaller(ServiceControl &control);

    // `executable` is the daemon's full path, for the unit's ExecStart. Without
    // `interactive` the configuration is left incomplete (no screen to ask on). True
    // when the unit was written and enabled.
    bool install(const QString &executable, bool interactive, bool silent);
    bool uninstall(bool silent);

private:
    static bool writeUnit(const QString &path, const QByteArray &unit, QString *error);
    bool ensurePasswordFile(QString *error);
    bool fail(const QString &what, const QString &error);

    ServiceControl &m_control;
};
