#include "hostsim/waits/HostMutexes.h"

#include "hostsim/storage/HostNames.h"
#include "hostsim/waits/WaitingJobs.h"

#include <QElapsedTimer>

#include <algorithm>

struct HostMutexes::Mutex
{
    QString holder;
    struct Waiter
    {
        QString job;
        QElapsedTimer since;
    };
    QList<Waiter *> waiters; // in the order they came
};

namespace {

HostMessage notFound(const QString &name)
{
    return {QStringLiteral("CPF9801"), QStringLiteral("Object %1 of type *MUTEX not found.").arg(name)};
}

} // namespace

HostMutexes::HostMutexes(const JobTable &jobs)
    : m_jobs(jobs)
{
}

bool HostMutexes::create(const QString &name, HostMessage *error)
{
    if (!HostNames::isValidName(name)) {
        *error = {QStringLiteral("CPD0071"), QStringLiteral("Value %1 is not a valid name.").arg(name)};
        return false;
    }
    const std::lock_guard guard(m_mutex);
    if (m_mutexes.contains(name)) {
        *error = {QStringLiteral("CPF9870"), QStringLiteral("Object %1 of type *MUTEX already exists.").arg(name)};
        return false;
    }
    m_mutexes.insert(name, std::make_shared<Mutex>());
    return true;
}

QString HostMutexes::holderOf(Mutex &mutex) const
{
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
    if (mutex->holder == job)
        return true;
    Mutex::Waiter waiter{job, {}};
    waiter.since.start();
    mutex->waiters.append(&waiter);
    const JobWait::Outcome outcome = wait.wait(guard, m_changed, [&] {
        return holderOf(*mutex).isEmpty() && mutex->waiters.constFirst() == &waiter;
    });
    mutex->waiters.removeOne(&waiter);
    if (outcome == JobWait::Outcome::Ready)
        mutex->holder = job;
    guard.unlock();
    // The next waiter may be the first now.
    m_changed.notify_all();
    if (outcome != JobWait::Outcome::Ready)
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Mutex %1 not locked within the wait time.").arg(name)};
    return outcome == JobWait::Outcome::Ready;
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
        if (holder.isEmpty())
            continue;
        for (const Mutex::Waiter *waiter : it.value()->waiters)
            found.append({it.key(), waiter->job, holder, waiter->since.elapsed()});
    }
    std::stable_sort(found.begin(), found.end(), [](const Waiting &a, const Waiting &b) { return a.waitedMs > b.waitedMs; });
    return found;
}
