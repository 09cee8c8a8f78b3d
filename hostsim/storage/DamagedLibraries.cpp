/*
 * Keeps a mutex-guarded list of library names without duplicates; names returns a copy taken under
 * the lock.
 */
#include "hostsim/storage/DamagedLibraries.h"

void DamagedLibraries::add(const QString &library)
{
    const std::lock_guard lock(m_mutex);
    // The check and the append happen under one lock, so concurrent adds cannot store a name
    // twice.
    if (!m_names.contains(library))
        m_names << library;
}

bool DamagedLibraries::contains(const QString &library) const
{
    const std::lock_guard lock(m_mutex);
    return m_names.contains(library);
}

QStringList DamagedLibraries::names() const
{
    const std::lock_guard lock(m_mutex);
    return m_names;
}
