#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

class Job;

// The host's active jobs: each job is in the table from its start to its end, in the
// order the jobs started. Thread-safe.
class JobTable
{
public:
    void add(std::shared_ptr<Job> job);
    void remove(const Job &job);
    QList<std::shared_ptr<Job>> list() const;
    // The job of that qualified name (number/user/name); null when none is active.
    std::shared_ptr<Job> find(const QString &qualifiedName) const;

private:
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<Job>> m_jobs;
};
