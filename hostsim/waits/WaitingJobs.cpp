/*
 * Helpers shared by the wait-list programs: they describe and fill a job's columns from its
 * qualified name and tell whether the job still runs.
 */
#include "hostsim/waits/WaitingJobs.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"

namespace WaitingJobs {

QList<FieldDescription> fields(const QString &prefix)
{
    return {FieldDescription(prefix + QStringLiteral("NUM"), Wire::RemoteChar, 6),
            FieldDescription(prefix + QStringLiteral("USER"), Wire::RemoteChar, 10),
            FieldDescription(prefix + QStringLiteral("NAME"), Wire::RemoteChar, 10),
            FieldDescription(prefix + QStringLiteral("STATE"), Wire::RemoteChar, 4),
            FieldDescription(prefix + QStringLiteral("CURUSR"), Wire::RemoteChar, 10)};
}

QStringList values(const JobTable &jobs, const QString &qualified)
{
    // A qualified name splits as number/user/name; a missing part reads as an empty string.
    const QStringList parts = qualified.split(u'/');
    const std::shared_ptr<Job> job = jobs.find(qualified);
    // A job no longer in the table gets a default status and an empty state.
    const Job::Status status = job ? job->status() : Job::Status();
    return {parts.value(0), parts.value(1), parts.value(2), job ? status.state() : QString(), status.currentUser};
}

bool isRunning(const JobTable &jobs, const QString &qualified)
{
    const std::shared_ptr<Job> job = jobs.find(qualified);
    // A job still in the table but ended counts as not running.
    return job && !job->isEnded();
}

HostMessage notValid(const QString &value, const QString &parameter)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, parameter)};
}

} // namespace WaitingJobs
