#pragma once

#include "hostaccess/QueueRunner.h"

// A queue of host commands run on one connection through YKCMD,
// on a worker thread while the user interface waits behind the input filter. The
// queue is kept, so a second Execute runs the same commands again. Afterwards
// ErrorOccurred() and msg() tell whether a command failed.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TRunCmd : public QueueRunner
{
public:
    // Runs on that connection; none runs nothing, as when no system is connected.
    explicit TRunCmd(TBsComm *connection) : QueueRunner(connection) {}

    // False: no error box at all; the errors are only collected.
    bool DisplayError = true;

    void AddCmd(const QString &command);
    const QStringList &CmdList() const { return m_queue; }

    void Execute();
};
