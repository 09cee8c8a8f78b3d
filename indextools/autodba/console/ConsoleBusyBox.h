#pragma once

#include "clientshell/widgets/TThreadedProgressBar.h"
#include "platform/Dialogs.h"

// The console's busy box for one host job (a grid's refresh, a queue, or any work):
// TThreadedProgressBar captioned "Currently running " + what + " .....", run modally
// over `owner` until the job has ended.
namespace ConsoleBusyBox {

template<typename Job>
void run(QWidget *owner, Job job, const QString &what)
{
    TThreadedProgressBar box(owner, job);
    box.setWindowTitle(QStringLiteral("Currently running ") + what + QStringLiteral(" ....."));
    Dialogs::execModal(&box);
}

} // namespace ConsoleBusyBox
