#pragma once

#include "hostsim/scheduler/Scheduler.h"

#include <QDateTime>
#include <QList>
#include <QString>

class HostCommand;
class HostContext;
struct CommandJob;
struct HostMessage;

// A batch job queue that a feature serves. SBMJOB naming the queue in JOBQ hands the
// job to it; each advance of the scheduler's clock then runs the jobs waiting, after
// the schedule entries that fell due. Jobs submitted to any other queue run at once.
class JobQueue
{
public:
    virtual ~JobQueue() = default;
    virtual QString name() const = 0;
    // Puts the job that SBMJOB describes on the queue.
    virtual bool submit(const HostCommand &command, CommandJob &job, HostMessage *error) const = 0;
    // Runs every job waiting as of `at`, each as a job of its own, and gives their runs.
    virtual QList<ScheduledRun> runWaiting(HostContext &host, const QDateTime &at) const = 0;
};
