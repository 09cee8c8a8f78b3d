/*
 * Parses the switches by stripping one slash or one or two hyphens and upper-casing the rest. For
 * example "--silent" sets silent. An argument with no prefix, such as "install", is cleared to
 * empty and so counts as unknown.
 */
#include "pushservice/ServiceSwitches.h"

ServiceSwitches ServiceSwitches::parse(const QStringList &arguments)
{
    ServiceSwitches switches;
    for (const QString &argument : arguments) {
        QString name = argument;
        if (name.startsWith(QLatin1Char('/')))
            name.remove(0, 1);
        else if (name.startsWith(QLatin1Char('-')))
            name.remove(0, name.startsWith(QLatin1String("--")) ? 2 : 1);
        else
            name.clear();
        name = name.toUpper();
        if (name == QLatin1String("INSTALL"))
            switches.install = true;
        else if (name == QLatin1String("UNINSTALL"))
            switches.uninstall = true;
        else if (name == QLatin1String("SILENT"))
            switches.silent = true;
        else if (switches.unknown.isEmpty())
            switches.unknown = argument;
    }
    return switches;
}
