#pragma once

#include <QStringList>

// The daemon's command line: the switches INSTALL, UNINSTALL and SILENT, each after a
// slash or hyphens, in any case. Without a switch the daemon runs as the service.
struct ServiceSwitches
{
    bool install = false;
    bool uninstall = false;
    bool silent = false;
    // The first argument that is no switch of these, if any.
    QString unknown;

    // `arguments` without the program's name.
    static ServiceSwitches parse(const QStringList &arguments);
};
