#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

// Sign-on counts the user store could not write (the disk is full): kept in memory,
// counted with what is stored, and written once the store takes writes again, so that
// a full disk neither keeps users out nor lets guesses go uncounted. Lost when the
// host stops before they could be written. Thread-safe.
class UnwrittenSignOns
{
public:
    struct Count
    {
        bool reset = false; // a good sign-on set the stored count back to 0 first
        int failures = 0;   // wrong passwords since
        int attempts = 0;   // the profile's limit (0: never disabled)
    };

    Count of(const QString &profile) const;
    // The failures in a row the profile has, `stored` being what the store holds.
    int failuresInARow(const QString &profile, int stored) const;
    void failed(const QString &profile, int attempts);
    void succeeded(const QString &profile);
    // Hands each count to `write`; those written are forgotten.
    void writeWith(const std::function<bool(const QString &profile, const Count &count)> &write);

private:
    mutable std::mutex m_mutex;
    QHash<QString, Count> m_counts;
};
