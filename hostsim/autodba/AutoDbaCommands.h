#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <functional>

class HostCommand;
class HostStorage;

// The autonomic DBA's commands: AUTODBA OPTION(*DISCOVERY | *ACTIONS | *BOTH) and
// DISCOVER FILEFILTER(library/object). Discovery is AutoDbaDiscovery; the carrying
// out of permitted advice is the executor's, given with setExecutor.
class AutoDbaCommands
{
public:
    // Carries out the advice that permissions and filters allow.
    using Executor = std::function<bool(const HostStorage &storage, HostMessage *error)>;
    static void setExecutor(Executor executor);

    // `job`: the job the command runs in.
    AutoDbaCommands(const HostStorage &storage, const QString &job);

    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool runActions(HostMessage *error);
    bool anyActionPermitted() const;

    const HostStorage &m_storage;
    QString m_job;
};
