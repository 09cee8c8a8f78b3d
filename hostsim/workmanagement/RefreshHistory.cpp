/*
 * Remembers, per lister, each job's figures at first sight and at the previous list, along with
 * the times of that lister's last two lists. startList must come before each round of see calls,
 * because the interval see reports comes from the time stamps startList sets.
 */
#include "hostsim/workmanagement/RefreshHistory.h"

void RefreshHistory::startList(const QString &lister, const QSet<QString> &active)
{
    const std::lock_guard lock(m_mutex);
    m_listers.removeIf([&active](const auto &item) { return !active.contains(item.key()); });
    Lister &entry = m_listers[lister];
    entry.jobs.removeIf([&active](const auto &item) { return !active.contains(item.key()); });
    const auto now = std::chrono::steady_clock::now();
    // A lister that remembers no jobs gets a zero interval.
    entry.previousList = entry.jobs.isEmpty() ? now : entry.thisList;
    entry.thisList = now;
}

RefreshHistory::Seen RefreshHistory::see(const QString &lister, const QString &job, const Figures &now)
{
    const std::lock_guard lock(m_mutex);
    Lister &entry = m_listers[lister];
    const auto known = entry.jobs.find(job);
    // A job seen for the first time gets its current figures as both first and previous, and an
    // interval of 0.
    Seen seen = known == entry.jobs.end() ? Seen{now, now, 0} : known.value();
    if (known != entry.jobs.end())
        seen.millisecondsSincePrevious =
            std::chrono::duration_cast<std::chrono::milliseconds>(entry.thisList - entry.previousList).count();
    // Stores now as the next list's previous; the interval is kept as 0 because it is computed
    // when read.
    entry.jobs.insert(job, {seen.first, now, 0});
    return seen;
}
