#pragma once

#include "hostsim/server/ProgramCall.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class HostProgram;

// Host programs by name (upper case). Thread-safe: sessions look programs up while
// tests register theirs.
class ProgramRegistry
{
public:
    void add(const QString &name, std::shared_ptr<HostProgram> program);
    void add(const QString &name, HandlerFunction handler);
    std::shared_ptr<HostProgram> find(const QString &name) const;
    // The names registered, in the order they were first registered.
    QStringList names() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, std::shared_ptr<HostProgram>> m_programs;
    QStringList m_names;
};
