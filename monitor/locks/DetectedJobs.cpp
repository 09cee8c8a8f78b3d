/*
 * Reads the waiter's or the holder's job and held state from a detector result row by prefixing
 * the column names with the side, and builds the command an action sends for that job.
 */
#include "monitor/locks/DetectedJobs.h"

#include "hostaccess/TBsResults.h"
#include "monitor/activeusers/JobCommands.h"

namespace DetectedJobs {

std::optional<QualifiedJob> job(const TBsResults &results, int row, const QString &side)
{
    // With the side WAITER, the columns read are WAITERNUM, WAITERUSER and WAITERNAME;
    // QualifiedJob::of decides whether they name a job.
    return QualifiedJob::of(results.GetValue(side + QStringLiteral("NUM"), row),
                            results.GetValue(side + QStringLiteral("USER"), row),
                            results.GetValue(side + QStringLiteral("NAME"), row));
}

bool isHeld(const TBsResults &results, int row, const QString &side)
{
    return results.GetValue(side + QStringLiteral("STATE"), row) == QLatin1String("HLD");
}

QString command(const QString &action, const QualifiedJob &job, bool held)
{
    // Only the exact text "END" ends the job; any other action releases a held job or holds one
    // that is not held.
    if (action == QLatin1String("END"))
        return JobCommands::end(job);
    return held ? JobCommands::release(job) : JobCommands::hold(job);
}

} // namespace DetectedJobs
