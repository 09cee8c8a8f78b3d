/*
 * Builds D-Bus method calls to the systemd manager object, sends each synchronously on the stored
 * connection and reduces the reply to success or failure. callManager checks the connection first
 * and addresses the manager. activeState follows up with a Properties.Get on the unit object that
 * the manager returned. When the caller asks for error text, it is written through the caller's
 * pointer.
 */
#include "platform/servicecontrol/ServiceControl.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString managerService = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString unitInterface = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString replaceMode = QStringLiteral("replace");

QDBusMessage callOn(QDBusConnection &bus, QDBusMessage message, QString *error)
{
    message.setInteractiveAuthorizationAllowed(true);
    // Blocks the calling thread until a reply arrives or the timeout passes; a timeout comes back
    // as an error reply and fills `error` like any other failure.
    const QDBusMessage reply = bus.call(message, QDBus::Block, ServiceControl::CallTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage && error)
        *error = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return reply;
}

bool succeeded(const QDBusMessage &reply)
{
    // Only a method return counts; error and invalid replies are failures.
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

ServiceControl::ServiceControl(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

QDBusMessage ServiceControl::callManager(const QString &method, const QVariantList &arguments,
                                         QString *error)
{
    // Without a connection nothing is sent, but the caller still gets an error message built from
    // the connection's last error, so succeeded() gives false.
    if (!m_bus.isConnected()) {
        const QString why = m_bus.lastError().message();
        if (error)
            *error = QStringLiteral("The service manager cannot be reached: there is no connection to the system "
                                    "bus")
                     + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (") + why + QStringLiteral(")."));
        return QDBusMessage::createError(m_bus.lastError());
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(managerService, managerPath, managerInterface, method);
    message.setArguments(arguments);
    return callOn(m_bus, message, error);
}

bool ServiceControl::stopUnit(const QString &unit, QString *error)
{
    // In "replace" mode the new job may replace a conflicting job already queued for the unit.
    return succeeded(callManager(QStringLiteral("StopUnit"), {unit, replaceMode}, error));
}

bool ServiceControl::startUnit(const QString &unit, QString *error)
{
    return succeeded(callManager(QStringLiteral("StartUnit"), {unit, replaceMode}, error));
}

// LoadUnit, unlike GetUnit, also answers for a unit that is not loaded (stopped).
QString ServiceControl::activeState(const QString &unit, QString *error)
{
    const QDBusMessage loaded = callManager(QStringLiteral("LoadUnit"), {unit}, error);
    // An empty string tells the caller that the state could not be read.
    if (!succeeded(loaded) || loaded.arguments().isEmpty())
        return QString();
    // The LoadUnit reply carries the unit's object path, and the Get call is addressed to that
    // path.
    const QString path = loaded.arguments().constFirst().value<QDBusObjectPath>().path();
    QDBusMessage get = QDBusMessage::createMethodCall(managerService, path, propertiesInterface,
                                                      QStringLiteral("Get"));
    get.setArguments({unitInterface, QStringLiteral("ActiveState")});
    const QDBusMessage reply = callOn(m_bus, get, error);
    if (!succeeded(reply) || reply.arguments().isEmpty())
        return QString();
    // Get wraps the property in a variant, so it is unwrapped before it is converted to text.
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

bool ServiceControl::reload(QString *error)
{
    return succeeded(callManager(QStringLiteral("Reload"), {}, error));
}

bool ServiceControl::enableUnitFiles(const QStringList &files, QString *error)
{
    // The arguments are the file list, false for a persistent rather than runtime-only change, and
    // true to replace existing links.
    return succeeded(callManager(QStringLiteral("EnableUnitFiles"), {files, false, true}, error));
}

bool ServiceControl::disableUnitFiles(const QStringList &files, QString *error)
{
    // False again asks for a persistent rather than runtime-only change.
    return succeeded(callManager(QStringLiteral("DisableUnitFiles"), {files, false}, error));
}
