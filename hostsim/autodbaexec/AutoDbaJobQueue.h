#pragma once

#include "hostsim/scheduler/JobQueue.h"

// The autonomic DBA's single-threaded batch job queue YKAUTODBA. SBMJOB ... JOBQ(YKAUTODBA)
// puts the job on the queue (QSYS/HSJOBQ) and returns; the job scheduler runs the
// waiting jobs one at a time, in the order submitted, at its next advance, each as a
// job of its own recorded in the job history.
class AutoDbaJobQueue : public JobQueue
{
public:
    QString name() const override;
    bool submit(const HostCommand &command, CommandJob &job, HostMessage *error) const override;
    QList<ScheduledRun> runWaiting(HostContext &host, const QDateTime &at) const override;
};
