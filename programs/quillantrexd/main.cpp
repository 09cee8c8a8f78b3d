// quillantrexd: the push service. Run by systemd without arguments; /INSTALL and
// /UNINSTALL (with /SILENT) install and remove its unit.

#include "platform/service/JournalEventLog.h"
#include "platform/service/ServiceHost.h"
#include "platform/service/StreamEventLog.h"
#include "platform/servicecontrol/ServiceControl.h"
#include "pushservice/ServiceDaemon.h"
#include "pushservice/ServiceIdentity.h"
#include "pushservice/ServicePaths.h"
#include "pushservice/ServiceSwitches.h"
#include "pushservice/config/ServiceInstaller.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Collects argv[1] onward as local 8-bit strings, skipping the program name; with argc 1 the list
// is empty.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Any one of these variables counts as a screen being available; no connection to a display is
// attempted.
bool hasScreen()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// A QApplication is made when a screen is present, so the installer can show widgets; otherwise a
// plain QCoreApplication is made. Either one must exist before applicationFilePath is asked and
// lives until the return. Returns 0 when the install or uninstall succeeded and 1 otherwise.
int installation(int argc, char **argv, const ServiceSwitches &switches)
{
    const bool screen = hasScreen();
    std::unique_ptr<QCoreApplication> application;
    if (screen)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    ServiceControl control;
    ServiceInstaller installer(control);
    // Install is checked first, so with both switches set only install runs.
    const bool done = switches.install
        ? installer.install(QCoreApplication::applicationFilePath(), screen, switches.silent)
        : installer.uninstall(switches.silent);
    return done ? 0 : 1;
}

// Under systemd the events go to the journal; in the foreground to the error output.
std::unique_ptr<EventLog> eventLog()
{
    // systemd sets INVOCATION_ID for the processes it starts, so its presence selects the journal.
    if (qEnvironmentVariableIsSet("INVOCATION_ID"))
        return std::make_unique<JournalEventLog>(ServiceIdentity::serviceName(),
                                                 ServiceIdentity::messageFormat());
    return std::make_unique<StreamEventLog>(stderr, ServiceIdentity::messageFormat());
}

} // namespace

int main(int argc, char **argv)
{
    // Switches are parsed before any application object exists; any unknown switch ends the
    // program with exit code 2 and the usage line.
    const ServiceSwitches switches = ServiceSwitches::parse(argumentsOf(argc, argv));
    if (!switches.unknown.isEmpty()) {
        std::fprintf(stderr, "%s: unknown switch %s\nUsage: %s [/INSTALL | /UNINSTALL] [/SILENT]\n",
                     argv[0], qUtf8Printable(switches.unknown), argv[0]);
        return 2;
    }
    // Called before the two paths split, so both installation and the daemon run after it.
    ServicePaths::useServiceRegistry();
    if (switches.install || switches.uninstall)
        return installation(argc, argv, switches);

    // First, before any thread starts: the stop signals must reach only the host.
    ServiceHost host;
    const std::unique_ptr<EventLog> events = eventLog();
    // The host and the event log are locals of main, so they outlive the whole daemon run that
    // uses them.
    return ServiceDaemon::run(*events, host);
}
