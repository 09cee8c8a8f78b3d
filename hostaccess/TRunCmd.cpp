/*
 * Appends commands and runs the queue once per Execute through a TExecCmd worker.
 */
#include "hostaccess/TRunCmd.h"

#include "hostaccess/TExecCmd.h"

void TRunCmd::AddCmd(const QString &command)
{
    m_queue.append(command);
}

void TRunCmd::Execute()
{
    // A second Execute during a run does nothing.
    if (ThreadActive())
        return;
    TExecCmd worker(connection(), m_queue, DisplayError);
    run(worker);
}
