/*
 * Keeps per-profile sign-on counts in memory under one mutex: failed adds a failure, succeeded
 * replaces the entry with a reset, failuresInARow adds an entry to the stored count, and writeWith
 * drops each entry its callback reports written.
 */
#include "hostsim/users/UnwrittenSignOns.h"

UnwrittenSignOns::Count UnwrittenSignOns::of(const QString &profile) const
{
    const std::lock_guard lock(m_mutex);
    return m_counts.value(profile);
}

int UnwrittenSignOns::failuresInARow(const QString &profile, int stored) const
{
    const Count count = of(profile);
    // A reset drops the stored count: stored 4 plus an unwritten reset and 2 failures gives 0 + 2
    // = 2.
    return (count.reset ? 0 : stored) + count.failures;
}

void UnwrittenSignOns::failed(const QString &profile, int attempts)
{
    const std::lock_guard lock(m_mutex);
    Count &count = m_counts[profile];
    ++count.failures;
    count.attempts = attempts;
}

void UnwrittenSignOns::succeeded(const QString &profile)
{
    const std::lock_guard lock(m_mutex);
    m_counts[profile] = {true, 0, 0};
}

void UnwrittenSignOns::writeWith(const std::function<bool(const QString &, const Count &)> &write)
{
    const std::lock_guard lock(m_mutex);
    for (auto it = m_counts.begin(); it != m_counts.end();)
        it = write(it.key(), it.value()) ? m_counts.erase(it) : std::next(it);
}
