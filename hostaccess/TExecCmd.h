#pragma once

#include "hostaccess/QueueWorker.h"

// The worker of a queue of host commands (YKCMD): with errors shown every server
// message gets its own error box; otherwise they are only kept.
class TExecCmd : public QueueWorker
{
    Q_OBJECT

public:
    TExecCmd(TBsComm *system, const QStringList &commands, bool showErrors);

protected:
    bool showsBox() const override;

private:
    bool m_showErrors;
};
