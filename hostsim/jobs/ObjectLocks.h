#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The object locks jobs hold through ALCOBJ until DLCOBJ. An exclusive lock (*EXCL)
// keeps every other job off the object; the other lock states share it.
class ObjectLocks
{
public:
    // `host` tells the simulators of one process apart (their data folders).
    explicit ObjectLocks(const QString &host);

    // False when another job holds a lock that conflicts with `state`.
    bool allocate(const QString &object, const QString &state, const QString &job) const;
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

private:
    QString m_host;
};
