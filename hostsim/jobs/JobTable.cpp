/*
 * Keeps shared pointers to the active jobs in start order under one mutex. list() returns a copy,
 * so callers can walk it without the lock, and find() scans it linearly.
 */
#include "hostsim/jobs/JobTable.h"

#include "hostsim/jobs/Job.h"

void JobTable::add(std::shared_ptr<Job> job)
{
    const std::lock_guard lock(m_mutex);
    m_jobs.append(std::move(job));
}

void JobTable::remove(const Job &job)
{
    const std::lock_guard lock(m_mutex);
    // Matches by address, so the job passed must be the very object that was added.
    m_jobs.removeIf([&job](const std::shared_ptr<Job> &listed) { return listed.get() == &job; });
}

QList<std::shared_ptr<Job>> JobTable::list() const
{
    const std::lock_guard lock(m_mutex);
    return m_jobs;
}

std::shared_ptr<Job> JobTable::find(const QString &qualifiedName) const
{
    const std::lock_guard lock(m_mutex);
    for (const auto &job : m_jobs) {
        if (job->qualifiedName() == qualifiedName)
            return job;
    }
    return nullptr;
}
