#pragma once

#include "platform/lock/InstanceLock.h"
#include "pushservice/PushWorker.h"

// One push worker per PC: the lock file of the service's runtime folder, held for the
// rest of the worker's run.
class ServiceLock : public PushWorker::InstanceGuard
{
public:
    explicit ServiceLock(QString path);

    bool acquire(QString *error) override;

private:
    QString m_path;
    InstanceLock m_lock;
};
