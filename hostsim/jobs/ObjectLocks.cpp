#include "hostsim/jobs/ObjectLocks.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <mutex>

namespace {

struct Lock
{
    QString job;
    QString state;
};

std::mutex &locksMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Host, object -> locks held.
QHash<QString, QList<Lock>> &heldLocks()
{
    static QHash<QString, QList<Lock>> locks;
    return locks;
}

bool exclusive(const QString &state)
{
    return state == QLatin1String("*EXCL");
}

} // namespace

ObjectLocks::ObjectLocks(const QString &host)
    : m_host(host)
{
}

bool ObjectLocks::allocate(const QString &object, const QString &state, const QString &job) const
{
    const std::lock_guard guard(locksMutex());
    QList<Lock> &locks = heldLocks()[m_host + u'\n' + object];
    for (const Lock &lock : std::as_const(locks)) {
        if (lock.job != job && (exclusive(lock.state) || exclusive(state)))
            return false;
    }
    locks.append({job, state});
    return true;
}

void ObjectLocks::deallocate(const QString &object, const QString &state, const QString &job) const
{
    const std::lock_guard guard(locksMutex());
    const QString key = m_host + u'\n' + object;
    QList<Lock> &locks = heldLocks()[key];
    for (qsizetype i = 0; i < locks.size(); ++i) {
        if (locks.at(i).job == job && locks.at(i).state == state) {
            locks.removeAt(i);
            break;
        }
    }
    if (locks.isEmpty())
        heldLocks().remove(key);
}

void ObjectLocks::releaseJob(const QString &job) const
{
    const std::lock_guard guard(locksMutex());
    const QString prefix = m_host + u'\n';
    for (auto it = heldLocks().begin(); it != heldLocks().end();) {
        if (it.key().startsWith(prefix))
            it->removeIf([&job](const Lock &lock) { return lock.job == job; });
        it = it->isEmpty() ? heldLocks().erase(it) : std::next(it);
    }
}

QList<ObjectLocks::Held> ObjectLocks::heldBy(const QString &job) const
{
    const std::lock_guard guard(locksMutex());
    const QString prefix = m_host + u'\n';
    QList<Held> held;
    for (auto it = heldLocks().cbegin(); it != heldLocks().cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        for (const Lock &lock : it.value()) {
            if (lock.job == job)
                held.append({it.key().mid(prefix.size()), lock.state});
        }
    }
    std::sort(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.object < b.object; });
    return held;
}
