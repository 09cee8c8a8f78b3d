#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/scheduler/Scheduler.h"

#include <QDateTime>
#include <QList>

class HostCommand;
class HostContext;

// The autonomic DBA's single-threaded batch job queue YKAUTODBA. SBMJOB ... JOBQ(YKAUTODBA)
// puts the job on the queue (QSYS/HSJOBQ) and returns; the job scheduler runs the
// waiting jobs one at a time, in the order submitted, at its next advance, each as a
// job of its own recorded in the job history.
class AutoDbaJobQueue
{
public:
    explicit AutoDbaJobQueue(HostContext &context);

    static bool handles(const HostCommand &command);
    bool submit(const HostCommand &command, HostMessage *error);

    // Runs every job waiting as of `at`; what the scheduler calls.
    static QList<ScheduledRun> runWaiting(HostContext &context, const QDateTime &at);

private:
    HostContext &m_context;
};
