/*
 * Runs a queue of host commands through YKCMD under the parameter names CMDLEN and CMD.
 * m_showErrors decides whether boxes appear.
 */
#include "hostaccess/TExecCmd.h"

TExecCmd::TExecCmd(TBsComm *system, const QStringList &commands, bool showErrors)
    : QueueWorker(system, commands, QStringLiteral("YKCMD"), QStringLiteral("CMDLEN"),
                  QStringLiteral("CMD")),
      m_showErrors(showErrors)
{
}

bool TExecCmd::showsBox() const
{
    return m_showErrors;
}
