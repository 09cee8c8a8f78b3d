#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/jobs/JobWait.h"
#include "hostsim/waits/WaitQuota.h"

#include <QHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class JobTable;

// The host's named mutexes: a job creates one, locks it (waiting while another job
// holds it) and unlocks it. A mutex whose holder has ended is free again: the next
// waiter, in the order they came, takes it. A mutex belongs to the user who created it
// and lives, as a host's mutex lives in its creator's process, until that user's last
// job has ended and no job holds or waits for it, or until its owner (or who may act
// for the owner) deletes it; each user, and the host, keep at most what their bounds
// allow.
class HostMutexes
{
public:
    // Who may delete an owner's mutex besides the owner.
    using MayAct = std::function<bool(const QString &user, const QString &owner)>;
    HostMutexes(const JobTable &jobs, MayAct mayAct, KeptBound perUser, KeptBound perHost);
    ~HostMutexes();

    bool create(const QString &name, const QString &owner, HostMessage *error);
    // Ends the waits for it with the host's message.
    bool remove(const QString &name, const QString &user, HostMessage *error);
    // False with the host's message when the mutex is unknown, deleted meanwhile or the
    // wait ended without it.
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
    // Under m_mutex: frees the mutexes whose owner has no job left and that nobody holds or waits for.
    void freeAbandoned();
    void erase(const QString &name);

    const JobTable &m_jobs;
    MayAct m_mayAct;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QString, std::shared_ptr<Mutex>> m_mutexes;
    WaitQuota m_quota; // under m_mutex
};
