#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

// Drives systemd units through the service manager's D-Bus interface
// (org.freedesktop.systemd1). Each call waits for the manager's answer, bounded by
// CallTimeoutMs; a failure gives false (or an empty state) with the manager's own
// error text. The manager decides who may do what: root, or whom polkit allows
// (interactive authorisation is allowed, so polkit may ask).
class ServiceControl
{
public:
    static constexpr int CallTimeoutMs = 25000;

    // The system bus unless tests give a private one.
    explicit ServiceControl(QDBusConnection bus = QDBusConnection::systemBus());

    // Queues a stop or start job of the unit (mode "replace"); true once queued.
    bool stopUnit(const QString &unit, QString *error);
    bool startUnit(const QString &unit, QString *error);
    // The unit's ActiveState: "active", "inactive", "failed", "activating",
    // "deactivating" or "reloading".
    QString activeState(const QString &unit, QString *error);

    // Reloads the unit files, as after a unit file was written or removed.
    bool reload(QString *error);
    // Enables or disables unit files (by name or path) for the next boots.
    bool enableUnitFiles(const QStringList &files, QString *error);
    bool disableUnitFiles(const QStringList &files, QString *error);

private:
    QDBusMessage callManager(const QString &method, const QVariantList &arguments, QString *error);

    QDBusConnection m_bus;
};
