#pragma once

#include <QString>

// Where the push service and its configuration keep things. systemd hands the service
// its folders and its password credential through the environment; outside systemd
// (the configuration program run by root, a run in the foreground, the tests) the
// QUILLANTREX_* variables or the defaults below apply.
class ServicePaths
{
public:
    // The service's registry store: QUILLANTREX_REGISTRY, else
    // /var/lib/quillantrex/registry.db (its StateDirectory).
    static QString registry();
    // Makes this process use the service's registry store. Call before the first
    // Registry is made.
    static void useServiceRegistry();

    // The password file the configuration writes and systemd passes to the service as
    // its credential "password": QUILLANTREX_PASSWORD_FILE, else
    // /etc/quillantrex/password.
    static QString passwordFile();
    // The password file the service reads: the credential when systemd passed one
    // ($CREDENTIALS_DIRECTORY/password), else passwordFile().
    static QString servicePassword();

    // The debug log "YK_DEBUGMN.TXT" in $LOGS_DIRECTORY, else in the current folder.
    static QString debugLog();
    // The single-instance lock file in $RUNTIME_DIRECTORY, else in $XDG_RUNTIME_DIR,
    // else in the temporary folder.
    static QString instanceLock();
    // Where unit files are installed: QUILLANTREX_UNIT_DIR, else /etc/systemd/system.
    static QString unitFolder();
};
