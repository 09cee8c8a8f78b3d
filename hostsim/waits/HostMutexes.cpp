/*
 * Keeps named mutexes in a hash under one std::mutex, each held through a shared_ptr so that a
 * waiting lock call still sees an entry that erase has dropped. lock queues a Waiter from its own
 * stack and waits on m_changed until the mutex is free and that waiter is first, or until the
 * mutex is deleted. remove and unlock notify after releasing the lock. holderOf clears a holder
 * whose job no longer runs. Creating takes bytes from the quota, and erasing gives them back.
 */
#include "hostsim/waits/HostMutexes.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/JobTable.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/waits/WaitingJobs.h"

#include <QElapsedTimer>
#include <QSet>

#include <algorithm>

struct HostMutexes::Mutex
{
    // Empty when no job holds it.
    QString owner;
    QString holder;
    // Set on erase, so waiters still holding the shared_ptr stop waiting.
    bool deleted = false;
    struct Waiter
    {
        QString job;
        QElapsedTimer since;
    };
    // Each points to a Waiter on the stack of a lock call, which removes it before returning.
    QList<Waiter *> waiters; // in the order they came
};

namespace {

HostMessage notFound(const QString &name)
{
    return {QStringLiteral("CPF9801"), QStringLiteral("Object %1 of type *MUTEX not found.").arg(name)};
}

// What a mutex takes of the host's memory, as its bounds count it.
qint64 bytesOf(const QString &name)
{
    // Example: a four-character name takes 256 + 4 × 2 = 264 bytes, and erase gives back the same
    // amount.
    return 256 + name.size() * qint64(sizeof(QChar));
}

} // namespace

HostMutexes::HostMutexes(const JobTable &jobs, MayAct mayAct, KeptBound perUser, KeptBound perHost)
    : m_jobs(jobs)
    , m_mayAct(std::move(mayAct))
    , m_quota(QStringLiteral("mutexes"), perUser, perHost)
{
}

HostMutexes::~HostMutexes() = default;

bool HostMutexes::create(const QString &name, const QString &owner, HostMessage *error)
{
    if (!HostNames::isValidName(name)) {
        *error = {QStringLiteral("CPD0071"), QStringLiteral("Value %1 is not a valid name.").arg(name)};
        return false;
    }
    const std::lock_guard guard(m_mutex);
    // Runs first, so a name whose mutex was abandoned can be created again.
    freeAbandoned();
    if (m_mutexes.contains(name)) {
        *error = {QStringLiteral("CPF9870"), QStringLiteral("Object %1 of type *MUTEX already exists.").arg(name)};
        return false;
    }
    // Taken before the insert, so a refused quota leaves nothing behind.
    if (!m_quota.take(owner, bytesOf(name), error))
        return false;
    auto mutex = std::make_shared<Mutex>();
    mutex->owner = owner;
    m_mutexes.insert(name, mutex);
    return true;
}

bool HostMutexes::remove(const QString &name, const QString &user, HostMessage *error)
{
    {
        const std::lock_guard guard(m_mutex);
        const std::shared_ptr<Mutex> mutex = m_mutexes.value(name);
        if (!mutex) {
            *error = notFound(name);
            return false;
        }
        if (!m_mayAct(user, mutex->owner)) {
            *error = {QStringLiteral("CPF9802"), QStringLiteral("Not authorized to object %1 of type *MUTEX.").arg(name)};
            return false;
        }
        erase(name);
    }
    // Notified after the lock is released; waiters on the removed mutex wake, see deleted and
    // fail.
    m_changed.notify_all();
    return true;
}

void HostMutexes::erase(const QString &name)
{
    if (const std::shared_ptr<Mutex> mutex = m_mutexes.take(name)) {
        mutex->deleted = true;
        m_quota.giveBack(mutex->owner, bytesOf(name));
    }
}

void HostMutexes::freeAbandoned()
{
    // A user counts as an owner while any job that has not ended runs with it as current user.
    QSet<QString> owners; // who still has a job
    for (const auto &job : m_jobs.list()) {
        if (!job->isEnded())
            owners.insert(job->status().currentUser);
    }
    QStringList abandoned;
    for (auto it = m_mutexes.cbegin(); it != m_mutexes.cend(); ++it) {
        // holderOf also clears a holder whose job has gone, so a mutex left that way can be freed
        // here.
        if (!owners.contains(it.value()->owner) && holderOf(*it.value()).isEmpty() && it.value()->waiters.isEmpty())
            abandoned << it.key();
    }
    for (const QString &name : std::as_const(abandoned))
        erase(name);
}

QString HostMutexes::holderOf(Mutex &mutex) const
{
    // Clearing happens lazily on each look, which is why this const method takes a non-const
    // Mutex.
    if (!mutex.holder.isEmpty() && !WaitingJobs::isRunning(m_jobs, mutex.holder))
        mutex.holder.clear();
    return mutex.holder;
}

bool HostMutexes::lock(const QString &name, const QString &job, JobWait &wait, HostMessage *error)
{
    std::unique_lock guard(m_mutex);
    const std::shared_ptr<Mutex> mutex = m_mutexes.value(name);
    if (!mutex) {
        *error = notFound(name);
        return false;
    }
    // A holder locking again succeeds at once; nothing counts nesting, so one unlock frees the
    // mutex.
    if (mutex->holder == job)
        return true;
    Mutex::Waiter waiter{job, {}};
    waiter.since.start();
    mutex->waiters.append(&waiter);
    // Arrival order is kept because only the first waiter may take a free mutex.
    const JobWait::Outcome outcome = wait.wait(guard, m_changed, [&] {
        return mutex->deleted || (holderOf(*mutex).isEmpty() && mutex->waiters.constFirst() == &waiter);
    });
    // Removed whatever the outcome, so the pointer to this stack object never outlives the call.
    mutex->waiters.removeOne(&waiter);
    const bool deleted = mutex->deleted;
    // A wait that ends other than Ready leaves the mutex untaken, even if it has since become
    // free.
    const bool taken = outcome == JobWait::Outcome::Ready && !deleted;
    if (taken)
        mutex->holder = job;
    guard.unlock();
    // The next waiter may be the first now.
    m_changed.notify_all();
    if (deleted)
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Mutex %1 was deleted while the job waited for it.").arg(name)};
    else if (!taken)
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Mutex %1 not locked within the wait time.").arg(name)};
    return taken;
}

bool HostMutexes::unlock(const QString &name, const QString &job, HostMessage *error)
{
    {
        const std::lock_guard guard(m_mutex);
        const std::shared_ptr<Mutex> mutex = m_mutexes.value(name);
        if (!mutex) {
            *error = notFound(name);
            return false;
        }
        if (mutex->holder != job) {
            *error = {QStringLiteral("CPF9898"), QStringLiteral("Mutex %1 is not locked by this job.").arg(name)};
            return false;
        }
        mutex->holder.clear();
    }
    m_changed.notify_all();
    return true;
}

QList<HostMutexes::Waiting> HostMutexes::waits() const
{
    const std::lock_guard guard(m_mutex);
    QList<Waiting> found;
    for (auto it = m_mutexes.cbegin(); it != m_mutexes.cend(); ++it) {
        const QString holder = holderOf(*it.value());
        // Only mutexes with a running holder are reported.
        if (holder.isEmpty())
            continue;
        for (const Mutex::Waiter *waiter : it.value()->waiters)
            found.append({it.key(), waiter->job, holder, waiter->since.elapsed()});
    }
    // stable_sort keeps equal waits in the order they were found.
    std::stable_sort(found.begin(), found.end(), [](const Waiting &a, const Waiting &b) { return a.waitedMs > b.waitedMs; });
    return found;
}
