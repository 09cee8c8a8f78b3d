/*
 * Counts wrong passwords per key, built from the upper-cased profile name and the address, under
 * one mutex. Each remaining() call derives the wait from that count and the time of the last
 * failure; nothing runs on a timer.
 */
#include "hostsim/users/SignOnThrottle.h"

#include <algorithm>

SignOnThrottle::SignOnThrottle(int attempts, std::chrono::milliseconds first, std::chrono::milliseconds longest)
    : m_attempts(attempts)
    , m_first(first)
    , m_longest(longest)
{
}

QString SignOnThrottle::keyOf(const QString &profile, const QString &address)
{
    return profile.trimmed().toUpper() + u' ' + address;
}

std::chrono::milliseconds SignOnThrottle::remaining(const QString &profile, const QString &address) const
{
    const std::lock_guard lock(m_mutex);
    const Entry entry = m_entries.value(keyOf(profile, address));
    // With attempts 3, first 1 s and longest 8 s, three failures wait 1 s, five wait 4 s, and
    // seven or more wait 8 s.
    const int beyond = entry.failures - m_attempts;
    if (beyond < 0 || m_first.count() <= 0)
        return std::chrono::milliseconds(0);
    // Doubled per wrong password past the limit, without overflowing on the way to the longest.
    std::chrono::milliseconds wait = m_first;
    for (int i = 0; i < beyond && wait < m_longest; ++i)
        wait *= 2;
    const auto left = entry.last + std::min(wait, m_longest) - Clock::now();
    // Rounded up, so a fraction of a millisecond left still reads as 1 ms rather than 0.
    return std::max(std::chrono::milliseconds(0), std::chrono::ceil<std::chrono::milliseconds>(left));
}

void SignOnThrottle::failed(const QString &profile, const QString &address)
{
    const std::lock_guard lock(m_mutex);
    const QString key = keyOf(profile, address);
    // Only a new key evicts an entry; counting another failure for a known key never does.
    if (!m_entries.contains(key) && m_entries.size() >= MaxEntries)
        forgetOldest();
    Entry &entry = m_entries[key];
    ++entry.failures;
    entry.last = Clock::now();
}

void SignOnThrottle::succeeded(const QString &profile, const QString &address)
{
    const std::lock_guard lock(m_mutex);
    m_entries.remove(keyOf(profile, address));
}

void SignOnThrottle::forgetOldest()
{
    // A linear scan for the entry whose last failure is oldest.
    const auto oldest = std::min_element(m_entries.cbegin(), m_entries.cend(),
                                         [](const Entry &a, const Entry &b) { return a.last < b.last; });
    if (oldest != m_entries.cend())
        m_entries.erase(oldest);
}
