/*
 * Keeps all object locks in one process-wide table keyed by host and object, so every instance
 * shares one mutex and one condition variable but sees only keys with its own host prefix. A
 * request conflicts only with another job's lock, and only where either side is *EXCL. The waiting
 * allocate lists a stack-held Waiter for the length of its wait so that conflicts() can report it.
 * deallocate and releaseJob wake every waiter after they let go of the mutex.
 */
#include "hostsim/jobs/ObjectLocks.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

struct Lock
{
    QString job;
    QString state;
};

// A job inside the waiting allocate; `since` times its wait for conflicts().
struct Waiter
{
    QString job;
    QString state;
    QElapsedTimer since;
};

// The locks of every simulator of the process, by host and object ("host\nobject").
struct Locks
{
    std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, QList<Lock>> held;
    QHash<QString, QList<Waiter *>> waiting;
};

Locks &locks()
{
    // A function-local static, built on first use and shared by every instance and thread.
    static Locks all;
    return all;
}

bool exclusive(const QString &state)
{
    return state == QLatin1String("*EXCL");
}

bool conflicts(const Lock &lock, const QString &state, const QString &job)
{
    // A job never conflicts with itself, so it may stack locks on one object, *EXCL included. Any
    // two states other than *EXCL share.
    return lock.job != job && (exclusive(lock.state) || exclusive(state));
}

// Under the mutex.
bool isFree(const QList<Lock> &held, const QString &state, const QString &job)
{
    return std::none_of(held.cbegin(), held.cend(), [&](const Lock &lock) { return conflicts(lock, state, job); });
}

} // namespace

ObjectLocks::ObjectLocks(const QString &host)
    : m_host(host)
{
}

// A job's QTEMP is its own: the same name in two jobs' QTEMP is two objects.
QString ObjectLocks::keyOf(const QString &object, const QString &job) const
{
    // When jobs A and B both name QTEMP/T, the keys end in A and in B, so their locks never meet.
    if (object.startsWith(QLatin1String("QTEMP/")))
        return m_host + u'\n' + object + u'\n' + job;
    return m_host + u'\n' + object;
}

// The object a key names, as the job that locked it names it.
QString ObjectLocks::objectOf(const QString &key) const
{
    // Drops the host prefix and any trailing job part: with host H, "H\nQTEMP/T\nA" gives QTEMP/T.
    return key.mid(m_host.size() + 1).section(u'\n', 0, 0);
}

bool ObjectLocks::allocate(const QString &object, const QString &state, const QString &job) const
{
    const std::lock_guard guard(locks().mutex);
    QList<Lock> &held = locks().held[keyOf(object, job)];
    if (!isFree(held, state, job))
        return false;
    held.append({job, state});
    return true;
}

JobWait::Outcome ObjectLocks::allocate(const QString &object, const QString &state, const QString &job,
                                       JobWait &wait) const
{
    const QString key = keyOf(object, job);
    // A unique_lock, because JobWait::wait gives the mutex up while it sleeps on `changed`.
    std::unique_lock guard(locks().mutex);
    Waiter waiter{job, state, {}};
    waiter.since.start();
    // The waiter is listed before the first sleep so conflicts() sees it. Its address stays valid
    // because it is removed before this function returns.
    locks().waiting[key].append(&waiter);
    const JobWait::Outcome outcome =
        wait.wait(guard, locks().changed, [&] { return isFree(locks().held.value(key), state, job); });
    QList<Waiter *> &waiters = locks().waiting[key];
    waiters.removeOne(&waiter);
    if (waiters.isEmpty())
        locks().waiting.remove(key);
    // Taken in the same hold of the mutex in which ready() last held, so no other job can slip a
    // conflicting lock in between.
    if (outcome == JobWait::Outcome::Ready)
        locks().held[key].append({job, state});
    return outcome;
}

void ObjectLocks::deallocate(const QString &object, const QString &state, const QString &job) const
{
    {
        const std::lock_guard guard(locks().mutex);
        const QString key = keyOf(object, job);
        QList<Lock> &held = locks().held[key];
        for (qsizetype i = 0; i < held.size(); ++i) {
            // Removes only one matching lock, so a job that took the same state twice must release
            // it twice.
            if (held.at(i).job == job && held.at(i).state == state) {
                held.removeAt(i);
                break;
            }
        }
        if (held.isEmpty())
            locks().held.remove(key);
    }
    // Every waiter wakes and rechecks its own key.
    locks().changed.notify_all();
}

void ObjectLocks::releaseJob(const QString &job) const
{
    {
        const std::lock_guard guard(locks().mutex);
        const QString prefix = m_host + u'\n';
        for (auto it = locks().held.begin(); it != locks().held.end();) {
            // Only this host's keys lose the job's locks, the job's QTEMP keys included.
            if (it.key().startsWith(prefix))
                it->removeIf([&job](const Lock &lock) { return lock.job == job; });
            it = it->isEmpty() ? locks().held.erase(it) : std::next(it);
        }
    }
    locks().changed.notify_all();
}

QList<ObjectLocks::Held> ObjectLocks::heldBy(const QString &job) const
{
    const std::lock_guard guard(locks().mutex);
    const QString prefix = m_host + u'\n';
    QList<Held> held;
    for (auto it = locks().held.cbegin(); it != locks().held.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        for (const Lock &lock : it.value()) {
            if (lock.job == job)
                held.append({objectOf(it.key()), lock.state});
        }
    }
    // Sorted by object, so the listing does not depend on hash order.
    std::sort(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.object < b.object; });
    return held;
}

QList<ObjectLocks::Conflict> ObjectLocks::conflicts() const
{
    const std::lock_guard guard(locks().mutex);
    const QString prefix = m_host + u'\n';
    QList<Conflict> found;
    for (auto it = locks().waiting.cbegin(); it != locks().waiting.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        const QString object = objectOf(it.key());
        for (const Waiter *waiter : it.value()) {
            // Each conflicting holder gives its own row, so an *EXCL request behind two holders
            // appears twice.
            for (const Lock &lock : locks().held.value(it.key())) {
                if (::conflicts(lock, waiter->state, waiter->job))
                    found.append({object, waiter->job, waiter->state, lock.job, lock.state, waiter->since.elapsed()});
            }
        }
    }
    // Stable, so conflicts with equal wait times keep their table order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Conflict &a, const Conflict &b) { return a.waitedMs > b.waitedMs; });
    return found;
}
