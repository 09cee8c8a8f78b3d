/*
 * Checks the run and query attribute values a resource policy names and applies them to a job only
 * when all of them are valid. queryAttributes changes a copy of the job's attributes through each
 * setter in turn and writes the copy back only at the end. runAttributes checks both of its values
 * before it sets either.
 */
#include "hostsim/resources/JobAdjustment.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/storage/HostNames.h"

#include <optional>

namespace {

bool keeps(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("*SAME");
}

// The whole number in [low, high] that the value is, if it is one.
std::optional<int> numberIn(const QString &value, int low, int high)
{
    bool ok = false;
    // A non-number fails toInt, so 'ABC' is refused just like a number out of range.
    const int number = value.toInt(&ok);
    if (!ok || number < low || number > high)
        return std::nullopt;
    return number;
}

QString notValid(const QString &value, const QString &what)
{
    return QStringLiteral("Value '%1' for %2 not valid.").arg(value, what);
}

bool setDegree(JobAttributes &attributes, const QString &parallel, const QString &tasks, QString *failure)
{
    static const QStringList degrees = {"*NONE", "*IO", "*OPTIMIZE", "*MAX", "*SYSVAL"};
    if (keeps(parallel))
        return true;
    if (degrees.contains(parallel)) {
        attributes.degree = parallel;
        // A named degree clears any task count left from *NBRTASKS.
        attributes.tasks = 0;
        return true;
    }
    const auto count = numberIn(tasks, 2, 9999);
    // Example: parallel *NBRTASKS with tasks '1' fails as "Value '1' for degree not valid."; an
    // unknown parallel value is named itself instead.
    if (parallel != QLatin1String("*NBRTASKS") || !count) {
        *failure = notValid(parallel == QLatin1String("*NBRTASKS") ? tasks : parallel, QStringLiteral("degree"));
        return false;
    }
    attributes.degree = parallel;
    attributes.tasks = *count;
    return true;
}

bool setTimeLimit(JobAttributes &attributes, const QString &limit, QString *failure)
{
    // *SYSVAL leaves the limit unchanged, like *SAME.
    if (keeps(limit) || limit == QLatin1String("*SYSVAL"))
        return true;
    if (limit != QLatin1String("*NOMAX") && !numberIn(limit, 0, 2147483647)) {
        *failure = notValid(limit, QStringLiteral("query time limit"));
        return false;
    }
    attributes.queryTimeLimit = limit;
    // policyTimeLimit holds only a number of seconds, so *NOMAX sets no ceiling for the job's own
    // commands.
    attributes.policyTimeLimit = limit == QLatin1String("*NOMAX") ? QString() : limit;
    return true;
}

bool setAsync(JobAttributes &attributes, const QString &async, QString *failure)
{
    if (keeps(async))
        return true;
    if (async != QLatin1String("*ANY") && async != QLatin1String("*NONE")) {
        *failure = notValid(async, QStringLiteral("asynchronous jobs"));
        return false;
    }
    attributes.asyncJobs = async;
    return true;
}

bool setOptionsLibrary(JobAttributes &attributes, const QString &library, QString *failure)
{
    if (keeps(library))
        return true;
    if (!HostNames::isValidName(library)) {
        *failure = notValid(library, QStringLiteral("query options library"));
        return false;
    }
    attributes.optionsLibrary = library;
    return true;
}

} // namespace

bool JobAdjustment::runAttributes(Job &job, const QString &priority, const QString &timeSlice, QString *failure)
{
    // Priority must be 1-99 and time slice 1-9999999. Both are checked before either is set, so a
    // bad slice leaves the priority unchanged.
    const auto newPriority = keeps(priority) ? std::nullopt : numberIn(priority, 1, 99);
    const auto newSlice = keeps(timeSlice) ? std::nullopt : numberIn(timeSlice, 1, 9999999);
    if (!keeps(priority) && !newPriority) {
        *failure = notValid(priority, QStringLiteral("run priority"));
        return false;
    }
    if (!keeps(timeSlice) && !newSlice) {
        *failure = notValid(timeSlice, QStringLiteral("time slice"));
        return false;
    }
    if (newPriority)
        job.setRunPriority(*newPriority);
    if (newSlice)
        job.setTimeSlice(*newSlice);
    return true;
}

bool JobAdjustment::queryAttributes(Job &job, const QueryChange &change, QString *failure)
{
    JobAttributes attributes = job.attributes();
    // The checks run in the order degree, asynchronous jobs, time limit, options library, and the
    // first bad value is the one reported. On failure the job is not changed.
    if (!setDegree(attributes, change.parallel, change.tasks, failure) || !setAsync(attributes, change.asyncJobs, failure)
        || !setTimeLimit(attributes, change.timeLimit, failure)
        || !setOptionsLibrary(attributes, change.optionsLibrary, failure))
        return false;
    job.setAttributes(attributes);
    return true;
}
