#include "indextools/autodba/actions/BusyRun.h"

#include "clientshell/widgets/TThreadedProgressBar.h"
#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "platform/Dialogs.h"

namespace {

template <typename Queue>
bool runQueue(QWidget *owner, Queue &queue, const QString &description)
{
    TThreadedProgressBar box(owner, &queue);
    box.setWindowTitle(QStringLiteral("Currently running ") + description + QStringLiteral(" ....."));
    Dialogs::execModal(&box);
    return !queue.ErrorOccurred();
}

} // namespace

namespace BusyRun {

bool run(QWidget *owner, TRunSql &queue, const QString &description)
{
    return runQueue(owner, queue, description);
}

bool run(QWidget *owner, TRunCmd &queue, const QString &description)
{
    return runQueue(owner, queue, description);
}

} // namespace BusyRun
