/*
 * Resolves the JOB value of a work-management request to a live job. It refuses the request with a
 * host message when the name is missing, malformed, unknown, ended, or names a job the requester
 * may not control. The three controlled() overloads share one check. The CommandJob and session
 * forms only supply the host, the requester's job name and the requester's user, and the session
 * form also sends any refusal to the program call.
 */
#include "hostsim/workmanagement/JobControl.h"

#include "hostsim/commands/CommandJob.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/jobs/Job.h"
#include "hostsim/server/HostContext.h"
#include "hostsim/server/HostSession.h"
#include "hostsim/storage/HostNames.h"

#include <QRegularExpression>

bool JobControl::isJobName(const QString &qualified)
{
    // The name must have exactly three parts split on '/', six digits followed by two names that
    // HostNames accepts; for example, 12345/A/B fails on its five-digit number.
    static const QRegularExpression number(QStringLiteral("^\\d{6}$"));
    const QStringList parts = qualified.split(u'/');
    return parts.size() == 3 && number.match(parts.at(0)).hasMatch() && HostNames::isValidName(parts.at(1))
           && HostNames::isValidName(parts.at(2));
}

HostMessage JobControl::notValid(const QString &value, const QString &parameter)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter %2 not valid.").arg(value, parameter)};
}

std::shared_ptr<Job> JobControl::controlled(HostContext &host, const QString &named, const QString &requesterJob,
                                            const QString &requester, HostMessage *error)
{
    // Names are compared in upper case, so a lower-case job name finds the same job.
    const QString name = named.trimmed().toUpper();
    if (name.isEmpty()) {
        *error = {QStringLiteral("CPD0072"), QStringLiteral("Parameter JOB required.")};
        return nullptr;
    }
    // "*" stands for the requester's own job, which still goes through every check below.
    const QString qualified = name == QLatin1String("*") ? requesterJob : name;
    if (!isJobName(qualified)) {
        *error = notValid(named.trimmed(), QStringLiteral("JOB"));
        return nullptr;
    }
    // An ended job is no longer active, though its session may still be closing.
    const std::shared_ptr<Job> job = host.jobs().find(qualified);
    if (!job || job->isEnded()) {
        *error = {QStringLiteral("CPF1321"), QStringLiteral("Job %1 not found.").arg(qualified)};
        return nullptr;
    }
    // Authority is judged against the job's current user, not the user part of its name.
    if (!host.authority().mayControlJob(requester, job->status().currentUser)) {
        *error = {QStringLiteral("CPF1344"), QStringLiteral("Not authorized to control job %1.").arg(qualified)};
        return nullptr;
    }
    return job;
}

std::shared_ptr<Job> JobControl::controlled(const CommandJob &job, const QString &named, HostMessage *error)
{
    return controlled(job.host, named, job.jobName, job.userId, error);
}

std::shared_ptr<Job> JobControl::controlled(ProgramCall &call, HostSession &session, const QString &named)
{
    HostMessage error;
    auto job = controlled(session.context(), named, session.jobName(), session.requestUser(), &error);
    if (!job)
        CallHelpers::sendMessage(call, error);
    return job;
}
