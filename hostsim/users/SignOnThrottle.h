#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

// How long a profile name tried from a client address is refused unchecked, so that
// guessing grows slow without locking anyone out: nothing until `attempts` wrong
// passwords in a row came from there, then `first` after the last wrong one, doubled
// with each further wrong one up to `longest`; a good sign-on from there starts
// afresh. A sign-on refused so is answered at once (it holds no connection open) and
// is not counted. A name that is no profile is counted alike, so the waits tell
// nothing of which exist; tries from another address wait for their own count only.
// Thread-safe; it keeps at most MaxEntries names and addresses, forgetting the one
// tried longest ago.
class SignOnThrottle
{
public:
    static constexpr int MaxEntries = 4096;
    using Clock = std::chrono::steady_clock;

    SignOnThrottle(int attempts, std::chrono::milliseconds first, std::chrono::milliseconds longest);

    // How much longer tries of `profile` from `address` are refused unchecked.
    std::chrono::milliseconds remaining(const QString &profile, const QString &address) const;
    void failed(const QString &profile, const QString &address);
    void succeeded(const QString &profile, const QString &address);

private:
    struct Entry
    {
        int failures = 0;
        Clock::time_point last;
    };
    static QString keyOf(const QString &profile, const QString &address);
    void forgetOldest();

    const int m_attempts;
    const std::chrono::milliseconds m_first;
    const std::chrono::milliseconds m_longest;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};
