/*
 * Builds the DSPJOB, HLDJOB, RLSJOB and ENDJOB command texts around a JOB(...) clause made from
 * the job's text form.
 */
#include "monitor/activeusers/JobCommands.h"

namespace JobCommands {

namespace {

QString jobClause(const QualifiedJob &job)
{
    return QStringLiteral("JOB(") + job.text() + u')';
}

} // namespace

QString display(const QualifiedJob &job, const QString &option)
{
    return QStringLiteral("DSPJOB ") + jobClause(job) + QStringLiteral(" OUTPUT(*PRINT) OPTION(") + option + u')';
}

QString hold(const QualifiedJob &job)
{
    return QStringLiteral("HLDJOB ") + jobClause(job);
}

QString release(const QualifiedJob &job)
{
    return QStringLiteral("RLSJOB ") + jobClause(job);
}

QString end(const QualifiedJob &job)
{
    // OPTION(*IMMED) ends the job at once rather than in a controlled way.
    return QStringLiteral("ENDJOB ") + jobClause(job) + QStringLiteral(" OPTION(*IMMED)");
}

} // namespace JobCommands
