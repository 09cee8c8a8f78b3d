/*
 * Parses the one-letter JOBTYPE code, tests a job's status against it, and gives the name of a
 * job's type for listings.
 */
#include "hostsim/workmanagement/JobFilter.h"

std::optional<JobFilter> JobFilter::fromCode(const QString &code)
{
    const QString trimmed = code.trimmed().toUpper();
    // Only A, S, O, Z or R make a filter, after trimming and upper-casing, so "s" gives S, while
    // "AS" or an empty code give none.
    if (trimmed.size() != 1 || !QStringLiteral("ASOZR").contains(trimmed))
        return std::nullopt;
    return JobFilter(trimmed.at(0));
}

bool JobFilter::matches(const Job::Status &job) const
{
    const bool session = job.type == Job::Type::Server;
    switch (m_code.unicode()) {
    case u'S':
        return session;
    case u'O':
        return session || isOneWorld(job);
    case u'Z':
        return isOneWorld(job);
    case u'R':
        return job.state() == QLatin1String("RUN");
    // Only A reaches here, because fromCode accepts no other letter, and it matches every job.
    default:
        return true;
    }
}

bool JobFilter::isOneWorld(const Job::Status &job)
{
    return job.subsystem == QLatin1String(oneWorldSubsystem) || job.currentUser == QLatin1String(oneWorldProfile);
}

QString JobFilter::typeText(const Job::Status &job)
{
    switch (job.type) {
    case Job::Type::Server:
        return QStringLiteral("Server");
    case Job::Type::Scheduled:
        return QStringLiteral("Batch - scheduled");
    case Job::Type::Batch:
        return QStringLiteral("Batch");
    case Job::Type::System:
        return QStringLiteral("System");
    }
    // This is reached only for a Type value outside the four cases, and gives an empty text.
    return {};
}
