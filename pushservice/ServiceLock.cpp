/*
 * Adapts InstanceLock to the worker's guard: success only on Acquired.
 */
#include "pushservice/ServiceLock.h"

ServiceLock::ServiceLock(QString path)
    : m_path(std::move(path))
{
}

bool ServiceLock::acquire(QString *error)
{
    return m_lock.acquire(m_path, error) == InstanceLock::Result::Acquired;
}
