#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/jobs/JobWait.h"
#include "hostsim/waits/WaitQuota.h"

#include <QList>
#include <QMap>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// The host's semaphore sets: numbered sets of counting semaphores that jobs create and
// wait on. A job waits until its semaphore's value reaches its wait value, then takes
// that much of it; waiters of one semaphore go in the order they came. A post adds
// wait values to semaphores and so wakes the jobs they allow; deleting a set ends the
// waits on it with the host's error. As a host's semaphore sets, a set lasts until it
// is deleted, whatever becomes of the jobs of its owner; each user, and the host, keep
// at most what their bounds allow.
class SemaphoreSets
{
public:
    // The owner of a set (who created it) may wait on, post to and delete it, and so may
    // who `mayAct` lets act for the owner.
    using MayAct = std::function<bool(const QString &user, const QString &owner)>;
    SemaphoreSets(MayAct mayAct, KeptBound perUser, KeptBound perHost);
    ~SemaphoreSets();

    bool create(int id, int semaphores, int value, const QString &owner, HostMessage *error);
    // False with the host's message when the set or the number is unknown, `user` may
    // not act on the set, the set was deleted meanwhile or the wait ended first.
    bool wait(int id, int number, int value, const QString &user, const QString &job, JobWait &wait,
              HostMessage *error);

    struct Post
    {
        qint32 id;
        qint32 number;
        qint32 value;
    };
    // All or nothing: every record must name a semaphore of a set `user` may act on,
    // with a value of at least 1 that keeps the semaphore within 32 bits.
    bool post(const QList<Post> &posts, const QString &user, HostMessage *error);
    // All or nothing, as post.
    bool remove(const QList<qint32> &ids, const QString &user, HostMessage *error);

    struct Waiter
    {
        QString job;
        qint32 id = 0;
        qint32 number = 0;
        qint32 value = 0;
        qint32 semaphoreValue = 0;
        qint64 waitedMs = 0;
    };
    // The longest waiting first.
    QList<Waiter> waiters() const;

    struct SetStatus
    {
        qint32 id = 0;
        QString owner;
        QList<qint32> values;
        int waiters = 0;
    };
    QList<SetStatus> sets() const;

private:
    struct Set;
    // Under m_mutex: the set of that id that `user` may act on; nothing, with the
    // message, when there is none or the user may not.
    std::shared_ptr<Set> actedOn(qint32 id, const QString &user, HostMessage *error) const;

    MayAct m_mayAct;
    mutable std::mutex m_mutex;
    WaitQuota m_quota; // under m_mutex
    std::condition_variable m_changed;
    QMap<qint32, std::shared_ptr<Set>> m_sets;
};
