#pragma once

#include "hostsim/jobs/JobWait.h"

#include <QList>
#include <QString>
#include <QStringList>

// The object locks jobs hold through ALCOBJ until DLCOBJ. An exclusive lock (*EXCL)
// keeps every other job off the object; the other lock states share it. Objects of
// QTEMP are each job's own: no job's lock there meets another's. A job that
// asks for a lock another job's lock conflicts with may wait for it; each such wait
// is listed with the jobs that hold what it waits for.
class ObjectLocks
{
public:
    // `host` tells the simulators of one process apart (their data folders).
    explicit ObjectLocks(const QString &host);

    // False when another job holds a lock that conflicts with `state`.
    bool allocate(const QString &object, const QString &state, const QString &job) const;
    // Takes the lock, waiting (see JobWait) while another job's lock conflicts.
    JobWait::Outcome allocate(const QString &object, const QString &state, const QString &job, JobWait &wait) const;
    void deallocate(const QString &object, const QString &state, const QString &job) const;
    // A job's locks end with the job.
    void releaseJob(const QString &job) const;

    struct Held
    {
        QString object;
        QString state;
    };
    // The locks `job` holds, by object.
    QList<Held> heldBy(const QString &job) const;

    // A job waiting for a lock, and one job whose lock keeps it waiting.
    struct Conflict
    {
        QString object;
        QString waiter;
        QString waiterState; // the lock state asked for
        QString holder;
        QString holderState;
        qint64 waitedMs = 0;
    };
    // Every waiter with each of its holders, the longest waiting first.
    QList<Conflict> conflicts() const;

private:
    QString keyOf(const QString &object, const QString &job) const;
    QString objectOf(const QString &key) const;

    QString m_host;
};
