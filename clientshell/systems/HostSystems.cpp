/*
 * Reads and writes the configured host systems as registry keys under the local machine root, one
 * key per system, holding its connection values and other texts. Each write first checks the
 * system name and opens or creates the system's key. Any registry failure becomes a Status whose
 * text ends with the registry's own error, when it has one; an empty Status means success.
 */
#include "clientshell/systems/HostSystems.h"

#include "platform/FamilyKey.h"
#include "hostaccess/TBsComm.h"
#include "hostaccess/TSockets.h"
#include "platform/Registry.h"

#include <QRegularExpression>

namespace {

HostSystems::Status storeFailure(const Registry &registry)
{
    const QString reason = registry.lastError();
    // For example, an error of "Access is denied." yields "...could not be saved.  Access is
    // denied."; an empty error adds nothing.
    return {QStringLiteral("The system configuration could not be saved.%1")
                .arg(reason.isEmpty() ? QString() : QStringLiteral("  ") + reason)};
}

// Opens (creating) the system's key; the status says why it could not.
HostSystems::Status openSystem(Registry &registry, const QString &system)
{
    // The name is checked before any key is opened, so a refused name leaves the registry
    // untouched.
    if (HostSystems::Status status = HostSystems::checkName(system); !status.ok())
        return status;
    if (!registry.openKey(HostSystems::key(system), true))
        return storeFailure(registry);
    return {};
}

} // namespace

QString HostSystems::key()
{
    return FamilyKey::systems();
}

QString HostSystems::key(const QString &system)
{
    return TBsComm::systemKey(system);
}

QString HostSystems::defaultPort()
{
    return QStringLiteral("9918");
}

QStringList HostSystems::names()
{
    Registry registry(Registry::Root::LocalMachine);
    // Opening for writing is tried first, with read-only as the fallback; if neither works, the
    // result is an empty list.
    if (!registry.openKey(key(), true) && !registry.openKeyReadOnly(key()))
        return {};
    return registry.keyNames();
}

QString HostSystems::configuredName(const QString &name)
{
    for (const QString &configured : names()) {
        // Matching ignores case and trims the name, and the stored spelling is returned; for
        // example, " prod " finds "PROD". No match gives an empty string.
        if (configured.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return configured;
    }
    return QString();
}

HostSystems::Status HostSystems::checkName(const QString &name)
{
    // Refuses the characters the message below lists, and NUL as well.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\\\[\\]=;{}\\r\\n\\x{0}]"));
    if (name.trimmed().isEmpty())
        return {QStringLiteral("System name is required.")};
    if (name.contains(unsafe)) {
        return {QStringLiteral("The system name \"%1\" cannot be used.  A system name cannot contain "
                               "\\ [ ] = ; { } or a line break.")
                    .arg(name.simplified())};
    }
    return {};
}

HostSystems::Status HostSystems::checkPort(const QString &port)
{
    // Digits only, as the connection reads a number: no sign, no blanks inside.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString text = port.trimmed();
    const bool number = digits.match(text).hasMatch();
    const uint value = text.toUInt();
    // A digit string must lie in 1 to 65535, so "0" and "70000" fail, and a digit run too long for
    // toUInt reads as 0 and fails too. Any other text must be a service name that TSockets
    // resolves.
    if (number ? value >= 1 && value <= 65535 : TSockets::servicePort(text) >= 0)
        return {};
    return {QStringLiteral("Port must be a number from 1 to 65535 or a TCP service name.")};
}

HostSystems::Status HostSystems::writeConnection(const QString &system, const Connection &connection)
{
    Registry registry(Registry::Root::LocalMachine);
    if (Status status = openSystem(registry, system); !status.ok())
        return status;
    // The && chain stops at the first failed write; values written before it stay written.
    const bool written = registry.writeInteger(QStringLiteral("CommType"), 1)
                         && registry.writeString(QStringLiteral("IpAddress"), connection.ipAddress)
                         && registry.writeString(QStringLiteral("Port"), connection.port)
                         && registry.writeBool(QStringLiteral("Compress"), connection.compress);
    return written ? Status{} : storeFailure(registry);
}

HostSystems::Status HostSystems::writeText(const QString &system, const QString &valueName, const QString &text)
{
    Registry registry(Registry::Root::LocalMachine);
    if (Status status = openSystem(registry, system); !status.ok())
        return status;
    return registry.writeString(valueName, text) ? Status{} : storeFailure(registry);
}

HostSystems::Status HostSystems::remove(const QString &system)
{
    Registry registry(Registry::Root::LocalMachine);
    // Fails when the systems key cannot be opened as well as when deleteKey fails on the named
    // subkey.
    if (!registry.openKey(key(), true) || !registry.deleteKey(system))
        return storeFailure(registry);
    return {};
}
