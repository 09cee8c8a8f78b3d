#pragma once

#include "hostsim/jobs/Job.h"

#include <QString>

#include <optional>

// Which jobs a list of active jobs shows: A all jobs, S the client/server jobs (the
// sessions), O the OneWorld jobs and every session, Z the OneWorld jobs alone, R the
// jobs running now.
class JobFilter
{
public:
    static std::optional<JobFilter> fromCode(const QString &code);

    bool matches(const Job::Status &job) const;

    // A OneWorld job runs in the OneWorld subsystem or for a OneWorld profile.
    static bool isOneWorld(const Job::Status &job);
    // The job's kind as the list shows it: "Server", "Batch", "Batch - scheduled",
    // "System".
    static QString typeText(const Job::Status &job);

    static constexpr auto oneWorldSubsystem = "JDEOW";
    static constexpr auto oneWorldProfile = "JDE";

private:
    explicit JobFilter(QChar code)
        : m_code(code)
    {
    }

    QChar m_code;
};
