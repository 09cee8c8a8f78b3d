/*
 * Builds the service's paths from environment variables, falling back to defaults; an unset or
 * empty variable counts as missing.
 */
#include "pushservice/ServicePaths.h"

#include <QDir>

namespace {

QString environment(const char *name, const QString &fallback = QString())
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QString inFolder(const QString &folder, const QString &file)
{
    return QDir(folder).filePath(file);
}

} // namespace

QString ServicePaths::registry()
{
    return environment("QUILLANTREX_REGISTRY", QStringLiteral("/var/lib/quillantrex/registry.db"));
}

void ServicePaths::useServiceRegistry()
{
    // Points PILVARO_REGISTRY at the service's store, so a Registry made later in this process
    // uses it.
    qputenv("PILVARO_REGISTRY", QFile::encodeName(registry()));
}

QString ServicePaths::passwordFile()
{
    return environment("QUILLANTREX_PASSWORD_FILE", QStringLiteral("/etc/quillantrex/password"));
}

QString ServicePaths::servicePassword()
{
    const QString credentials = environment("CREDENTIALS_DIRECTORY");
    // With CREDENTIALS_DIRECTORY=/run/creds this gives /run/creds/password.
    return credentials.isEmpty() ? passwordFile() : inFolder(credentials, QStringLiteral("password"));
}

QString ServicePaths::debugLog()
{
    return inFolder(environment("LOGS_DIRECTORY", QDir::currentPath()), QStringLiteral("YK_DEBUGMN.TXT"));
}

QString ServicePaths::instanceLock()
{
    // Nested fallbacks: RUNTIME_DIRECTORY, else XDG_RUNTIME_DIR, else the temporary folder.
    const QString folder =
        environment("RUNTIME_DIRECTORY", environment("XDG_RUNTIME_DIR", QDir::tempPath()));
    return inFolder(folder, QStringLiteral("quillantrex.lock"));
}

QString ServicePaths::unitFolder()
{
    return environment("QUILLANTREX_UNIT_DIR", QStringLiteral("/etc/systemd/system"));
}
