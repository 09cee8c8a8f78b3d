#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <chrono>
#include <functional>

class HostCommand;
class HostStorage;

// The autonomic DBA's commands: AUTODBA OPTION(*DISCOVERY | *ACTIONS | *BOTH) and
// DISCOVER FILEFILTER(library/object). Discovery is AutoDbaDiscovery; the carrying
// out of permitted advice is the executor's, given with setExecutor.
class AutoDbaCommands
{
public:
    // Carries out the advice that permissions and filters allow, as `user` in `job`.
    using Executor = std::function<bool(const HostStorage &storage, const QString &user, const QString &job,
                                        HostMessage *error)>;
    static void setExecutor(Executor executor);

    // `user` and `job`: whom the command runs for and the job it runs in; a discovery
    // ends after `discoveryLimit`.
    AutoDbaCommands(const HostStorage &storage, const QString &user, const QString &job,
                    std::chrono::milliseconds discoveryLimit);

    static bool handles(const HostCommand &command);
    bool run(const HostCommand &command, HostMessage *error);

private:
    bool runActions(HostMessage *error);
    bool anyActionPermitted() const;

    const HostStorage &m_storage;
    QString m_user;
    QString m_job;
    std::chrono::milliseconds m_discoveryLimit;
};
