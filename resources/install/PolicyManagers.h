#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct HostList;

// The policy managers: the host's exits that enforce resource policies for a command,
// installed with ADDRVEXIT and removed with RMVRVEXIT. The install dialog offers the
// commands whose exit is not installed, the removal dialog those whose exit is.
namespace PolicyManagers {

const QStringList &commands(); // RUNQRY, OPNQRYF, ODBC, STRSQL, RUNSQLSTM

struct Box
{
    bool checked = false;
    bool enabled = true;

    friend bool operator==(const Box &, const Box &) = default;
};

// The five boxes, in the order of commands(), from YKRVINST's rows (COMMAND, PROGRAM,
// LIBRARY; PROGRAM "*NONE" when the exit is not installed). A command YKRVINST does
// not report stays unchecked and enabled.
QList<Box> boxes(const HostList &rows, bool install);

// The host commands for the boxes checked and enabled, in the order of commands().
QStringList hostCommands(const QList<Box> &boxes, bool install);

} // namespace PolicyManagers
