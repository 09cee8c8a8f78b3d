/*
 * Turns the host's rows into one box per exit command and the chosen boxes back into ADDRVEXIT or
 * RMVRVEXIT commands, both by position in commands().
 */
#include "resources/install/ExitInstallation.h"

#include "resources/templates/HostList.h"

const QStringList &ExitInstallation::commands()
{
    static const QStringList list{"RUNQRY", "OPNQRYF", "ODBC", "STRSQL", "RUNSQLSTM"};
    return list;
}

QList<ExitInstallation::Box> ExitInstallation::boxes(const HostList &rows, bool install)
{
    QList<Box> boxes(commands().size());
    for (int row = 0; row < rows.size(); ++row) {
        const qsizetype at = commands().indexOf(rows.value(row, QStringLiteral("COMMAND")));
        if (at < 0)
            continue;
        const bool installed = rows.value(row, QStringLiteral("PROGRAM")) != QLatin1String("*NONE");
        // Installing, an installed exit gets (true, false) and others (false, true); removing,
        // (false, installed). Unlisted commands are skipped and a later row for a command
        // overwrites an earlier one.
        boxes[at] = {install && installed, install ? !installed : installed};
    }
    return boxes;
}

QStringList ExitInstallation::hostCommands(const QList<Box> &boxes, bool install)
{
    QStringList list;
    for (qsizetype i = 0; i < boxes.size() && i < commands().size(); ++i) {
        // Example: installing with the box at index 0 checked and enabled gives ADDRVEXIT
        // FUNCTION(*RUNQRY).
        if (boxes.at(i).checked && boxes.at(i).enabled)
            list << (install ? QStringLiteral("ADDRVEXIT FUNCTION(*") : QStringLiteral("RMVRVEXIT FUNCTION(*"))
                        + commands().at(i) + u')';
    }
    return list;
}
