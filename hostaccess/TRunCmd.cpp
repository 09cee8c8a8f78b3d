#include "hostaccess/TRunCmd.h"

#include "hostaccess/ActiveSystem.h"
#include "hostaccess/ModalWait.h"
#include "hostaccess/TExecCmd.h"

void TRunCmd::AddCmd(const QString &command)
{
    m_cmdList.append(command);
}

void TRunCmd::Execute()
{
    if (m_threadActive)
        return;
    TExecCmd worker(ActiveSystem::connection(), m_cmdList, DisplayError);
    m_threadActive = true;
    ModalWait::run(worker);
    m_threadActive = false;
    m_error = worker.ErrorOccurred();
    m_msg = worker.msg();
}
