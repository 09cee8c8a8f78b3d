#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <mutex>

// What each lister of the active jobs saw of each job, so that a list can show a
// job's figures as they were at the lister's first list ("at startup") and how they
// changed since its previous list. Jobs and listers that ended are forgotten.
// Thread-safe.
class RefreshHistory
{
public:
    struct Figures
    {
        qint64 cpuMilliseconds = 0;
        qint64 tempKilobytes = 0;
        qint64 pageFaults = 0;
        qint64 auxiliaryIo = 0;
    };
    struct Seen
    {
        Figures first;    // at the lister's first list that showed the job
        Figures previous; // at its previous list (the current figures at the first)
        qint64 millisecondsSincePrevious = 0;
    };

    // Records the figures `lister` sees of `job` now, and gives what it saw before.
    Seen see(const QString &lister, const QString &job, const Figures &now);
    // Starts a list of `lister`; forgets the listers and jobs not in `active` (the
    // active jobs' qualified names).
    void startList(const QString &lister, const QSet<QString> &active);

private:
    struct Lister
    {
        QHash<QString, Seen> jobs;
        std::chrono::steady_clock::time_point previousList;
        std::chrono::steady_clock::time_point thisList;
    };

    std::mutex m_mutex;
    QHash<QString, Lister> m_listers;
};
