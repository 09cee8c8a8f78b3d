/*
 * Runs host work inside the console's busy box. The whole-queue runners report a single success
 * flag; runEach runs each command as its own queue and reports which ones worked.
 */
#include "indextools/autodba/actions/BusyRun.h"

#include "hostaccess/TRunCmd.h"
#include "hostaccess/TRunSql.h"
#include "indextools/autodba/console/ConsoleBusyBox.h"
#include "platform/Dialogs.h"

namespace {

// Shared by the TRunSql and TRunCmd overloads. The queue's error flag is read only after the busy
// box has finished with it.
template <typename Queue>
bool runQueue(QWidget *owner, Queue &queue, const QString &description)
{
    ConsoleBusyBox::run(owner, &queue, description);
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

QList<int> runEach(QWidget *owner, TBsComm *connection, const QStringList &commands, const QString &description)
{
    QList<int> succeeded;
    // Each command gets its own TRunCmd, so a failure does not stop the rest. With commands A, B
    // and C where only B fails, the result is {0, 2}.
    const TThreadedProgressBar::Job job = [&] {
        for (int i = 0; i < commands.size(); ++i) {
            TRunCmd queue(connection);
            queue.AddCmd(commands.at(i));
            queue.Execute();
            if (!queue.ErrorOccurred())
                succeeded << i;
        }
    };
    ConsoleBusyBox::run(owner, job, description);
    return succeeded;
}

} // namespace BusyRun
