#pragma once

#include "hostsim/jobs/HostMessage.h"
#include "hostsim/server/HostSettings.h"

#include <QHash>
#include <QString>

// What each user and the whole host keep of one kind of wait object (semaphore sets,
// mutexes), counted and in bytes, so that no user can make the host hold more than its
// bounds. Not thread-safe: the lock of the objects it counts guards it.
class WaitQuota
{
public:
    // `kind` names the objects in messages ("semaphore sets").
    WaitQuota(const QString &kind, KeptBound perUser, KeptBound perHost);

    // Room for one more object of `bytes` for `owner`; false, with the host's message,
    // when it would pass the owner's bound or the host's.
    bool take(const QString &owner, qint64 bytes, HostMessage *error);
    void giveBack(const QString &owner, qint64 bytes);

private:
    QString m_kind;
    KeptBound m_perUser;
    KeptBound m_perHost;
    QHash<QString, KeptBound> m_used;
    KeptBound m_total;
};
