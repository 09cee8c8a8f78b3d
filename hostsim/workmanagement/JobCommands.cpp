/*
 * Carries out the job commands that handles() accepts. run() picks a handler by command name, and
 * each handler finds its target job through JobControl, which checks the name and the requester's
 * authority and fills `error` when it refuses. Handlers read and check their values first and
 * change the job only at the end, so a failure returns false with `error` set and leaves the job
 * as it was. An empty JOB means the requester's own job for CHGJOB and CHGQRYA/CHGODBCA, while
 * HLDJOB, RLSJOB and ENDJOB pass JOB on as given. The directory commands always act on the
 * requester's job.
 */
#include "hostsim/workmanagement/JobCommands.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/commands/HostCommand.h"
#include "hostsim/explain/QueryAttributeChange.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/sql/SqlRunner.h"
#include "hostsim/workmanagement/JobControl.h"
#include "hostsim/workmanagement/JobFolders.h"

#include <QRegularExpression>

namespace {

// A keyword given as *SAME leaves its attribute as it is, so CHGJOB skips it the same way as an
// absent keyword.
const QString same = QStringLiteral("*SAME");

// A whole number from `least` to `most`, or one of `words` (value -1 for *NOMAX).
std::optional<int> readNumber(const HostCommand &command, const QString &keyword, int least, int most,
                              HostMessage *error)
{
    // Fills `error` with CPD0084 only when it returns no value; the caller stops at the first bad
    // keyword.
    const QString value = command.value(keyword);
    // At most nine digits keeps toInt within int, so a value such as 99999999999 fails the pattern
    // instead of overflowing; signs and blanks also fail.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    // *NOMAX is taken for DFTWAIT alone; for RUNPTY or TIMESLICE it is refused like any other
    // word.
    if (value == QLatin1String("*NOMAX") && keyword == QLatin1String("DFTWAIT"))
        return Job::NoMaxWait;
    // For example, RUNPTY(0) matches the pattern but is below 1, so it yields CPD0084 quoting '0'.
    if (digits.match(value).hasMatch() && value.toInt() >= least && value.toInt() <= most)
        return value.toInt();
    *error = JobControl::notValid(value, keyword);
    return std::nullopt;
}

bool changeJob(const HostCommand &command, CommandJob &requester, HostMessage *error)
{
    // One numeric keyword of CHGJOB: its allowed range and the Job setter that applies it.
    struct Change
    {
        const char *keyword;
        int least;
        int most;
        void (Job::*set)(int);
    };
    static const Change numbers[] = {{"RUNPTY", 1, 99, &Job::setRunPriority},
                                     {"TIMESLICE", 1, 9999999, &Job::setTimeSlice},
                                     {"DFTWAIT", 1, 1000000, &Job::setDefaultWait}};
    const QString named = command.value(QStringLiteral("JOB"));
    // An empty JOB means the requester's own job.
    const auto job = JobControl::controlled(requester, named.isEmpty() ? QStringLiteral("*") : named, error);
    if (!job)
        return false;
    // Values are gathered here and applied only after PURGE has been checked too, so a bad value
    // anywhere leaves every attribute unchanged.
    QList<std::pair<void (Job::*)(int), int>> changes;
    for (const Change &change : numbers) {
        const QString keyword = QLatin1String(change.keyword);
        // Absent keywords and *SAME are skipped, so CHGJOB RUNPTY(20) changes the run priority
        // alone.
        if (!command.hasKeyword(keyword) || command.value(keyword) == same)
            continue;
        const auto value = readNumber(command, keyword, change.least, change.most, error);
        if (!value)
            return false;
        changes.append({change.set, *value});
    }
    const QString purge = command.value(QStringLiteral("PURGE"));
    // A PURGE that is given must be *YES, *NO or *SAME; an absent PURGE is not checked.
    if (command.hasKeyword(QStringLiteral("PURGE")) && purge != QLatin1String("*YES") && purge != QLatin1String("*NO")
        && purge != same) {
        *error = JobControl::notValid(purge, QStringLiteral("PURGE"));
        return false;
    }
    for (const auto &[set, value] : changes)
        ((*job).*set)(value);
    // *SAME and an absent PURGE leave the purge setting alone.
    if (purge == QLatin1String("*YES") || purge == QLatin1String("*NO"))
        job->setPurge(purge == QLatin1String("*YES"));
    return true;
}

bool changeQueryAttributes(const HostCommand &command, CommandJob &requester, HostMessage *error)
{
    const QString named = command.value(QStringLiteral("JOB"));
    const auto job = JobControl::controlled(requester, named.isEmpty() ? QStringLiteral("*") : named, error);
    if (!job)
        return false;
    // The change works on a copy that is stored only when every change applies, so a refused
    // change leaves the job's attributes as they were.
    JobAttributes attributes = job->attributes();
    // The requester's SQL libraries and whether the requester has job-control authority are passed
    // on for QueryAttributeChange to judge the change.
    if (!QueryAttributeChange::apply(command, requester.sql.libraries(),
                                     requester.host.authority().hasJobControl(requester.userId), &attributes, error))
        return false;
    job->setAttributes(attributes);
    return true;
}

bool holdOrRelease(const HostCommand &command, CommandJob &requester, HostMessage *error)
{
    const auto job = JobControl::controlled(requester, command.value(QStringLiteral("JOB")), error);
    if (!job)
        return false;
    // RLSJOB is the only other name that run() sends here.
    const bool hold = command.name() == QLatin1String("HLDJOB");
    // Nothing would release a job held by its own request: its next call would wait for good.
    if (hold && job->qualifiedName() == requester.jobName) {
        *error = {QStringLiteral("CPF1340"), QStringLiteral("Job %1 cannot hold itself.").arg(job->qualifiedName())};
        return false;
    }
    if (hold)
        job->hold();
    else
        job->release();
    return true;
}

bool endJob(const HostCommand &command, CommandJob &requester, HostMessage *error)
{
    const QString option = command.value(QStringLiteral("OPTION"));
    // An empty OPTION is accepted, as are *IMMED and *CNTRLD.
    if (!option.isEmpty() && option != QLatin1String("*IMMED") && option != QLatin1String("*CNTRLD")) {
        *error = JobControl::notValid(option, QStringLiteral("OPTION"));
        return false;
    }
    const auto job = JobControl::controlled(requester, command.value(QStringLiteral("JOB")), error);
    if (!job)
        return false;
    // A false result from end() is reported as CPF1362, the job having completed.
    if (!job->end()) {
        *error = {QStringLiteral("CPF1362"), QStringLiteral("Job %1 has completed.").arg(job->qualifiedName())};
        return false;
    }
    return true;
}

bool changeDirectory(const HostCommand &command, CommandJob &requester, HostMessage *error)
{
    // This is always the requester's own job, whatever the command names.
    const auto job = JobControl::controlled(requester, QStringLiteral("*"), error);
    const QString folder = command.argument(QStringLiteral("DIR"), 0);
    if (!job)
        return false;
    // The folder is resolved against the job's current directory; resolve fills `error` when the
    // result is not a folder under the root.
    const auto changed = JobFolders(requester.host.storage()).resolve(job->status().currentDirectory, folder, error);
    if (!changed)
        return false;
    job->setCurrentDirectory(*changed);
    return true;
}

} // namespace

// Tells the caller whether run() takes this command; any command it declines is left to other
// handling.
bool JobCommands::handles(const HostCommand &command)
{
    static const QStringList names = {"HLDJOB", "RLSJOB", "ENDJOB", "CHGODBCA", "CD", "CHGCURDIR"};
    static const QStringList runAttributes = {"RUNPTY", "TIMESLICE", "PURGE", "DFTWAIT"};
    // CHGQRYA is taken only when JOB names another job; without JOB, or with JOB(*), it is
    // declined here.
    if (command.name() == QLatin1String("CHGQRYA")) {
        const QString job = command.value(QStringLiteral("JOB"));
        return !job.isEmpty() && job != QLatin1String("*");
    }
    // CHGJOB of other attributes is recorded, as the core records commands it knows.
    if (command.name() == QLatin1String("CHGJOB"))
        return std::any_of(runAttributes.begin(), runAttributes.end(),
                           [&command](const QString &keyword) { return command.hasKeyword(keyword); });
    // HLDJOB, RLSJOB, ENDJOB, CHGODBCA and the two directory commands are taken on their name
    // alone.
    return names.contains(command.name());
}

// Expects a command that handles() accepted: any name not matched below is treated as CD or
// CHGCURDIR.
bool JobCommands::run(const HostCommand &command, CommandJob &job, HostMessage *error)
{
    const QString name = command.name();
    if (name == QLatin1String("HLDJOB") || name == QLatin1String("RLSJOB"))
        return holdOrRelease(command, job, error);
    if (name == QLatin1String("ENDJOB"))
        return endJob(command, job, error);
    if (name == QLatin1String("CHGJOB"))
        return changeJob(command, job, error);
    if (name == QLatin1String("CHGQRYA") || name == QLatin1String("CHGODBCA"))
        return changeQueryAttributes(command, job, error);
    return changeDirectory(command, job, error);
}
