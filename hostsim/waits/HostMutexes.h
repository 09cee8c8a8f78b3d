#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/jobs/JobWait.h"

#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

class JobTable;

// The host's named mutexes: a job creates one, locks it (waiting while another job
// holds it) and unlocks it. A mutex whose holder has ended is free again: the next
// waiter, in the order they came, takes it.
class HostMutexes
{
public:
    explicit HostMutexes(const JobTable &jobs);

    bool create(const QString &name, HostMessage *error);
    // False with the host's message when the mutex is unknown or the wait ended
    // without it.
    bool lock(const QString &name, const QString &job, JobWait &wait, HostMessage *error);
    bool unlock(const QString &name, const QString &job, HostMessage *error);

    struct Waiting
    {
        QString mutex;
        QString waiter;
        QString holder;
        qint64 waitedMs = 0;
    };
    // Every job waiting for a mutex another running job holds, the longest waiting first.
    QList<Waiting> waits() const;

private:
    struct Mutex;
    // Under m_mutex: the holder, cleared when its job has gone.
    QString holderOf(Mutex &mutex) const;

    const JobTable &m_jobs;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QString, std::shared_ptr<Mutex>> m_mutexes;
};
