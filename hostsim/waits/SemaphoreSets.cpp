/*
 * Keeps the host's semaphore sets in an id-keyed map behind one mutex, with one condition variable
 * that every change notifies. create charges the quota and adds a set. wait queues a waiter held
 * on its own stack frame and sleeps through JobWait until its semaphore may be taken, the set is
 * deleted or the wait ends. post and remove check every record before changing any, then wake all
 * waiters so each rechecks its condition. Sets are held by shared_ptr, so a waiter still reaches
 * its set after remove has taken it out of the map.
 */
#include "hostsim/waits/SemaphoreSets.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <map>

// Waiters point into the frames of the wait calls that queued them, and each wait call removes its
// own waiter before returning.
struct SemaphoreSets::Set
{
    struct Waiter
    {
        QString job;
        qint32 number;
        qint32 value;
        QElapsedTimer since;
    };

    QString owner;
    QList<qint32> values;
    QList<Waiter *> waiters; // in the order they came
    bool deleted = false;

    // The first waiter of `number`, which alone may take from it.
    const Waiter *first(qint32 number) const
    {
        // Waiters queue per semaphore, not per set. With a value of 3, A waiting for 5 and then B
        // waiting for 1, B is not first and so waits behind A even though 1 is free.
        const auto it = std::find_if(waiters.cbegin(), waiters.cend(),
                                     [number](const Waiter *waiter) { return waiter->number == number; });
        return it == waiters.cend() ? nullptr : *it;
    }
};

namespace {

HostMessage notFound(qint32 id)
{
    return {QStringLiteral("CPF9801"), QStringLiteral("Semaphore set %1 not found.").arg(id)};
}

HostMessage noSemaphore(qint32 id, qint32 number)
{
    return {QStringLiteral("CPF9801"), QStringLiteral("Semaphore %1 of set %2 not found.").arg(number).arg(id)};
}

// What a set takes of the host's memory, as its bounds count it.
qint64 bytesOf(int semaphores)
{
    // 256 bytes per set plus 4 per semaphore: 10 semaphores count 296 bytes and 65535 count
    // 262396. remove gives back the same figure that create took.
    return 256 + qint64(semaphores) * qint64(sizeof(qint32));
}

HostMessage badValue(qint32 value)
{
    return {QStringLiteral("CPD0084"), QStringLiteral("Value '%1' for parameter VALUE not valid.").arg(value)};
}

} // namespace

SemaphoreSets::SemaphoreSets(MayAct mayAct, KeptBound perUser, KeptBound perHost)
    : m_mayAct(std::move(mayAct))
    , m_quota(QStringLiteral("semaphore sets"), perUser, perHost)
{
}

SemaphoreSets::~SemaphoreSets() = default;

bool SemaphoreSets::create(int id, int semaphores, int value, const QString &owner, HostMessage *error)
{
    const std::lock_guard guard(m_mutex);
    // A duplicate id is refused before the quota is charged, so a refused create keeps nothing.
    if (m_sets.contains(id)) {
        *error = {QStringLiteral("CPF9870"), QStringLiteral("Semaphore set %1 already exists.").arg(id)};
        return false;
    }
    // The quota is taken before the set is inserted; when the owner or the host is full, nothing
    // is added.
    if (!m_quota.take(owner, bytesOf(semaphores), error))
        return false;
    auto set = std::make_shared<Set>();
    set->owner = owner;
    // Every semaphore of the set starts at the same value.
    set->values = QList<qint32>(semaphores, value);
    m_sets.insert(id, set);
    return true;
}

bool SemaphoreSets::wait(int id, int number, int value, const QString &user, const QString &job, JobWait &wait,
                         HostMessage *error)
{
    std::unique_lock guard(m_mutex);
    // Taking from a semaphore changes it as a post does.
    const std::shared_ptr<Set> set = actedOn(id, user, error);
    if (!set)
        return false;
    if (number < 0 || number >= set->values.size()) {
        *error = noSemaphore(id, number);
        return false;
    }
    // The waiter lives on this frame; its address is what first compares against.
    Set::Waiter waiter{job, number, value, {}};
    waiter.since.start();
    set->waiters.append(&waiter);
    // The predicate runs under the mutex. It is true once the set is deleted, or when this waiter
    // is first for its semaphore and the value covers the wait value.
    const JobWait::Outcome outcome = wait.wait(guard, m_changed, [&] {
        return set->deleted || (set->first(number) == &waiter && set->values.at(number) >= value);
    });
    // Removed whatever the outcome, so a timed-out or deleted wait leaves no waiter behind and the
    // next one can become first.
    set->waiters.removeOne(&waiter);
    // The local shared_ptr keeps a deleted Set alive, so its flag can still be read after remove
    // took it out of the map.
    const bool deleted = set->deleted;
    // Deletion wins: even a Ready outcome takes nothing from a deleted set.
    const bool taken = outcome == JobWait::Outcome::Ready && !deleted;
    if (taken)
        set->values[number] -= value;
    guard.unlock();
    // The next waiter of the semaphore may go on with what is left.
    m_changed.notify_all();
    if (deleted)
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Semaphore set %1 was deleted while the job waited on it.").arg(id)};
    else if (!taken)
        *error = {QStringLiteral("CPF9898"), QStringLiteral("Semaphore %1 of set %2 not posted within the wait time.")
                                                 .arg(number)
                                                 .arg(id)};
    return taken;
}

std::shared_ptr<SemaphoreSets::Set> SemaphoreSets::actedOn(qint32 id, const QString &user, HostMessage *error) const
{
    // An unknown id gives an empty pointer here.
    const std::shared_ptr<Set> set = m_sets.value(id);
    if (!set) {
        *error = notFound(id);
        return nullptr;
    }
    // The same check guards waits, posts and deletes, so whoever may post to a set may also wait
    // on it.
    if (!m_mayAct(user, set->owner)) {
        *error = {QStringLiteral("CPF9802"), QStringLiteral("Not authorized to semaphore set %1.").arg(id)};
        return nullptr;
    }
    return set;
}

bool SemaphoreSets::post(const QList<Post> &posts, const QString &user, HostMessage *error)
{
    {
        const std::lock_guard guard(m_mutex);
        // Checked first, as the sums they make: nothing changes unless all of them can.
        std::map<std::pair<qint32, qint32>, qint64> after;
        for (const Post &post : posts) {
            const std::shared_ptr<Set> set = actedOn(post.id, user, error);
            if (!set)
                return false;
            if (post.number < 0 || post.number >= set->values.size()) {
                *error = noSemaphore(post.id, post.number);
                return false;
            }
            // The first record for a semaphore seeds its sum with the current value, and later
            // records add to it. A semaphore at 5 posted +3 and +4 is checked and written once, as
            // 12. qint64 keeps the sum itself from overflowing.
            qint64 &value = after.try_emplace({post.id, post.number}, set->values.at(post.number)).first->second;
            value += post.value;
            // A value below 1, or a sum past 2147483647, refuses the whole call; the message names
            // this record's value.
            if (post.value < 1 || value > std::numeric_limits<qint32>::max()) {
                *error = badValue(post.value);
                return false;
            }
        }
        // Reached only when every record passed. Each set was found under this same lock, so value
        // finds it again here.
        for (const auto &[semaphore, value] : after)
            m_sets.value(semaphore.first)->values[semaphore.second] = qint32(value);
    }
    // Outside the lock. Every waiter rechecks its own condition, so those still short go back to
    // sleep.
    m_changed.notify_all();
    return true;
}

bool SemaphoreSets::remove(const QList<qint32> &ids, const QString &user, HostMessage *error)
{
    {
        const std::lock_guard guard(m_mutex);
        // All ids are checked first, so an unknown or forbidden id leaves every set in place.
        for (const qint32 id : ids) {
            if (!actedOn(id, user, error))
                return false;
        }
        for (const qint32 id : ids) {
            // A repeated id finds nothing the second time and is skipped, so its quota is given
            // back only once.
            if (const std::shared_ptr<Set> set = m_sets.take(id)) {
                // Waiters see the flag on waking and end with the deleted-set message.
                set->deleted = true;
                m_quota.giveBack(set->owner, bytesOf(int(set->values.size())));
            }
        }
    }
    m_changed.notify_all();
    return true;
}

QList<SemaphoreSets::Waiter> SemaphoreSets::waiters() const
{
    const std::lock_guard guard(m_mutex);
    QList<Waiter> found;
    for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it) {
        // One row per waiter, with its semaphore's current value and how long it has waited.
        for (const Set::Waiter *waiter : it.value()->waiters)
            found.append({waiter->job, it.key(), waiter->number, waiter->value, it.value()->values.at(waiter->number),
                          waiter->since.elapsed()});
    }
    // Stable, so waiters with equal times keep map order: set id ascending, then arrival.
    std::stable_sort(found.begin(), found.end(), [](const Waiter &a, const Waiter &b) { return a.waitedMs > b.waitedMs; });
    return found;
}

QList<SemaphoreSets::SetStatus> SemaphoreSets::sets() const
{
    const std::lock_guard guard(m_mutex);
    QList<SetStatus> found;
    // The waiter count covers every semaphore of the set.
    for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it)
        found.append({it.key(), it.value()->owner, it.value()->values, int(it.value()->waiters.size())});
    return found;
}
