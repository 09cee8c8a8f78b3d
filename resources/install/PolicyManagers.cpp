/*
 * Maps the host's exit rows to one box per command and the checked boxes back to host commands,
 * both by position in commands().
 */
#include "resources/install/PolicyManagers.h"

#include "resources/templates/HostList.h"

const QStringList &PolicyManagers::commands()
{
    static const QStringList list{"RUNQRY", "OPNQRYF", "ODBC", "STRSQL", "RUNSQLSTM"};
    return list;
}

QList<PolicyManagers::Box> PolicyManagers::boxes(const HostList &rows, bool install)
{
    QList<Box> boxes(commands().size());
    for (int row = 0; row < rows.size(); ++row) {
        const qsizetype at = commands().indexOf(rows.value(row, QStringLiteral("COMMAND")));
        if (at < 0)
            continue;
        const bool installed = rows.value(row, QStringLiteral("PROGRAM")) != QLatin1String("*NONE");
        // Installing, an installed exit shows checked and disabled, so hostCommands skips it;
        // removing, only installed exits are enabled and none is checked. A later row for the same
        // command overwrites an earlier one.
        boxes[at] = {install && installed, install ? !installed : installed};
    }
    return boxes;
}

QStringList PolicyManagers::hostCommands(const QList<Box> &boxes, bool install)
{
    QStringList list;
    for (qsizetype i = 0; i < boxes.size() && i < commands().size(); ++i) {
        // Example: removing with the box at index 3 checked and enabled gives RMVRVEXIT
        // FUNCTION(*STRSQL).
        if (boxes.at(i).checked && boxes.at(i).enabled)
            list << (install ? QStringLiteral("ADDRVEXIT FUNCTION(*") : QStringLiteral("RMVRVEXIT FUNCTION(*"))
                        + commands().at(i) + u')';
    }
    return list;
}
