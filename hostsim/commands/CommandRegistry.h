#pragma once

#include "hostsim/jobs/HostMessage.h"

#include <functional>
#include <utility>
#include <vector>

class HostCommand;
struct CommandJob;

// The host commands that features carry out, each given as whether it takes a command
// and how it runs it. Handlers are asked in the order they were registered; the first
// that takes a command runs it. Filled before the host serves; read by every job after.
class CommandRegistry
{
public:
    using Handles = std::function<bool(const HostCommand &command, CommandJob &job)>;
    using Run = std::function<bool(const HostCommand &command, CommandJob &job, HostMessage *error)>;

    void add(Handles handles, Run run);
    // How the first handler that takes `command` runs it; empty when none takes it.
    Run find(const HostCommand &command, CommandJob &job) const;

private:
    std::vector<std::pair<Handles, Run>> m_handlers;
};
